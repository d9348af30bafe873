#pragma once
// Decoders of ARJ's compression methods: 1 to 3 (LZ77 with a 26 KiB window
// and block-wise Huffman codes) and 4 (LZ77 with unary-prefixed lengths and
// distances). Qt-free, streaming: the input is read in chunks and the output
// handed to the sink a window at a time.

#include "ArjCore.h"

namespace arj {

// Decodes the compressed data of member (method 1 to 4) from source and hands
// exactly member.originalSize bytes to sink. Throws Error(CorruptData) on data
// that no archiver writes (an incomplete Huffman code, a distance beyond the
// window, input used up before the output is complete). The caller checks
// the CRC.
void decodeMember(const ByteSource& source, const Member& member, const ByteSink& sink);

} // namespace arj
