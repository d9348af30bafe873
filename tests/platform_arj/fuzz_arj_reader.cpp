// libFuzzer entry for the ARJ reader: the directory, the name rules and
// every decoder run on arbitrary bytes. Any failure must be an arj::Error.
#include "arj/ArjCore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const arj::SpanSource source(std::span<const std::uint8_t>(data, size));
    arj::Limits limits;
    // Small caps keep each run short; the checks are the same.
    limits.maxMemberSize = 1u << 20;
    limits.maxTotalSize = 4u << 20;
    try {
        arj::verifyArchive(source, limits);
    } catch (const arj::Error&) {
    }

    // The decoders also straight on the input: header CRCs would otherwise
    // turn away most mutations before any compressed data is read.
    if (size >= 3) {
        arj::Member raw;
        raw.name = "raw";
        raw.method = std::uint8_t(1 + data[0] % 4);
        raw.originalSize = std::uint32_t(data[1] | (data[2] << 8));
        raw.dataOffset = 3;
        raw.compressedSize = std::uint32_t(size - 3);
        try {
            arj::extractMember(source, raw, [](std::span<const std::uint8_t>) {});
        } catch (const arj::Error&) {
        }
    }
    return 0;
}
