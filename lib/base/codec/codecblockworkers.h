#pragma once
// Encoding or decoding the blocks of an enciphered file side by side: every block is coded on its
// own, so the blocks of one write or read can be spread over a few threads and still give the
// bytes one thread would.
#include <cstdint>
#include <functional>

// Most threads one call uses, the calling thread included.
constexpr unsigned CODEC_BLOCK_MAX_WORKERS = 4;

// Runs work(i) once for every i below count and returns when all have run. The calling thread
// takes part; up to CODEC_BLOCK_MAX_WORKERS - 1 helper threads, started once for the process
// (fewer on a smaller machine), join in with the calling thread's codec keys unless another call
// is using them. work must not throw.
void RunCodecBlocks(uint32_t count, const std::function<void(uint32_t)> &work);
