#pragma once
// "PSql_VFS": the SQLite file layer every database of the system is opened through. Ordinary
// paths are served by SQLite's default file layer underneath (its files, locks and sync), with
// the page codec applied to the pages of a database that has one and to that database's
// rollback journal; platform resource paths are served by PFile objects.
struct sqlite3_file;
struct PSqlCodec;

constexpr const char *PSQL_VFS_NAME = "PSql_VFS";

// Registers the file layer with SQLite once per process (tried again on a later call when it
// failed). False when SQLite has no default file layer or registration failed.
bool PSqlVfsRegister();

// True when the file was opened by this layer.
bool PSqlVfsServes(const sqlite3_file *file);
// The codec kept beside a database file of this layer; null when it has none.
PSqlCodec *PSqlVfsGetCodec(sqlite3_file *file);
// Gives the file a codec (taking ownership), releasing the one it had.
void PSqlVfsSetCodec(sqlite3_file *file, PSqlCodec *codec);
