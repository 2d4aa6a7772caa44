#pragma once
// Encoding or decoding the blocks of an enciphered file side by side: every block is coded on its
// own, so the blocks of one write or read can be spread over a few threads and still give the
// bytes one thread would.
#include <cstdint>
#include <functional>

// Most threads one call uses, the calling thread included.
constexpr unsigned CODEC_BLOCK_MAX_WORKERS = 4;

// Runs work(i) once for every i below count and returns when all have run. The calling thread
// takes part; up to CODEC_BLOCK_MAX_WORKERS - 1 helper threads (fewer on a smaller machine, none
// for a single block or when none can be started) run with the calling thread's codec keys.
// work must not throw.
void RunCodecBlocks(uint32_t count, const std::function<void(uint32_t)> &work);
