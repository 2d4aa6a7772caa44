#pragma once
// Printing a document straight into a file, piece by piece: the file's writes run on a thread of
// their own while the rest of the document is printed, so an enciphered file encodes its blocks
// meanwhile. The bytes are those of xmlio::Print.
class PFile;
class TiXmlDocument;

// Prints the document (behind a UTF-8 byte-order mark when byteOrderMark is set) into the open
// file; false when printing or a write fails.
bool PrintInPieces(const TiXmlDocument &document, bool byteOrderMark, PFile *file);
