#include "ArjDecoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace arj {
namespace {

constexpr int kDicSize = 26624;  // window of every method
constexpr int kThreshold = 3;    // shortest match
constexpr int kMaxMatch = 256;
constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold; // literals and match lengths
constexpr int kNP = 17;          // distance classes
constexpr int kNT = 19;          // code-length symbols
constexpr int kCBit = 9;
constexpr int kPBit = 5;
constexpr int kTBit = 5;
constexpr int kMaxCodeLength = 16;
constexpr std::size_t kInputChunk = 64 * 1024;

[[noreturn]] void corrupt(const Member& member, const char* what)
{
    throw Error(Errc::CorruptData, what, member.name);
}

// Most-significant-bit-first reader over the member's compressed bytes.
// Reading ahead past the end yields zero bits (the last code may sit in the
// final bits); consuming past the end means the data is damaged.
class BitInput {
public:
    BitInput(const ByteSource& source, const Member& member)
        : m_source(source), m_member(member), m_offset(member.dataOffset),
          m_remaining(member.compressedSize), m_limitBits(std::uint64_t(member.compressedSize) * 8)
    {
    }

    std::uint32_t peek16()
    {
        fill(16);
        return std::uint32_t(m_acc >> (m_accBits - 16)) & 0xFFFFu;
    }

    void skip(int n)
    {
        fill(n);
        m_accBits -= n;
        consume(n);
    }

    std::uint32_t take(int n)
    {
        if (n == 0)
            return 0;
        fill(n);
        const std::uint32_t value = std::uint32_t(m_acc >> (m_accBits - n)) & ((1u << n) - 1u);
        m_accBits -= n;
        consume(n);
        return value;
    }

private:
    void consume(int n)
    {
        m_consumedBits += std::uint64_t(n);
        if (m_consumedBits > m_limitBits)
            corrupt(m_member, "compressed data ends before the member is complete");
    }

    void fill(int n)
    {
        while (m_accBits < n) {
            m_acc = (m_acc << 8) | nextByte();
            m_accBits += 8;
        }
    }

    std::uint8_t nextByte()
    {
        if (m_bufPos == m_buf.size()) {
            if (m_remaining == 0)
                return 0;
            const std::size_t chunk = std::size_t(std::min<std::uint64_t>(m_remaining, kInputChunk));
            m_buf.resize(chunk);
            m_source.read(m_offset, m_buf);
            m_offset += chunk;
            m_remaining -= chunk;
            m_bufPos = 0;
        }
        return m_buf[m_bufPos++];
    }

    const ByteSource& m_source;
    const Member& m_member;
    std::uint64_t m_offset;
    std::uint64_t m_remaining;
    std::uint64_t m_limitBits;
    std::uint64_t m_consumedBits = 0;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_bufPos = 0;
    std::uint64_t m_acc = 0;
    int m_accBits = 0;
};

// The sliding window, flushed to the sink whenever it fills. Produces exactly
// the member's original size: a match running past the end is cut off there
// (the CRC then decides).
class Window {
public:
    Window(const Member& member, const ByteSink& sink)
        : m_member(member), m_sink(sink), m_left(member.originalSize)
    {
        m_text.fill(0);
    }

    bool done() const { return m_left == 0; }

    void literal(std::uint8_t c)
    {
        put(c);
    }

    // distance 0 repeats the previous byte.
    void copy(std::uint32_t distance, std::uint32_t length)
    {
        if (distance >= std::uint32_t(kDicSize))
            corrupt(m_member, "match distance beyond the window");
        int from = m_r - int(distance) - 1;
        if (from < 0)
            from += kDicSize;
        length = std::uint32_t(std::min<std::uint64_t>(length, m_left));
        while (length-- > 0) {
            put(m_text[std::size_t(from)]);
            if (++from == kDicSize)
                from = 0;
        }
    }

    void finish()
    {
        if (m_r > 0)
            m_sink(std::span<const std::uint8_t>(m_text.data(), std::size_t(m_r)));
        m_r = 0;
    }

private:
    void put(std::uint8_t c)
    {
        m_text[std::size_t(m_r)] = c;
        --m_left;
        if (++m_r == kDicSize) {
            m_sink(std::span<const std::uint8_t>(m_text.data(), m_text.size()));
            m_r = 0;
        }
    }

    const Member& m_member;
    const ByteSink& m_sink;
    std::uint64_t m_left;
    std::array<std::uint8_t, kDicSize> m_text;
    int m_r = 0;
};

// A canonical Huffman code (codes ordered by length, then by symbol), or a
// single symbol that takes no bits. Short codes come from a table indexed by
// the next bits; longer ones are found length by length.
class Huffman {
public:
    void single(int symbol)
    {
        m_single = symbol;
    }

    // False when the lengths do not make a complete code.
    bool build(const std::uint8_t* lengths, int count)
    {
        m_single = -1;
        m_counts.fill(0);
        for (int s = 0; s < count; ++s)
            ++m_counts[lengths[s]];
        m_counts[0] = 0;
        std::uint32_t kraft = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len)
            kraft += std::uint32_t(m_counts[std::size_t(len)]) << (kMaxCodeLength - len);
        if (kraft != (1u << kMaxCodeLength))
            return false;

        std::array<std::uint16_t, kMaxCodeLength + 2> offsets{};
        for (int len = 1; len <= kMaxCodeLength; ++len)
            offsets[std::size_t(len + 1)] = std::uint16_t(offsets[std::size_t(len)] + m_counts[std::size_t(len)]);
        m_sorted.assign(std::size_t(count), 0);
        for (int s = 0; s < count; ++s)
            if (lengths[s] != 0)
                m_sorted[offsets[lengths[s]]++] = std::uint16_t(s);

        m_table.fill(0);
        std::array<std::uint32_t, kMaxCodeLength + 1> next{};
        std::uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code = (code + m_counts[std::size_t(len - 1)]) << 1;
            next[std::size_t(len)] = code;
        }
        for (int s = 0; s < count; ++s) {
            const int len = lengths[s];
            if (len == 0)
                continue;
            const std::uint32_t c = next[std::size_t(len)]++;
            if (len > kTableBits)
                continue;
            const std::uint32_t first = c << (kTableBits - len);
            const std::uint32_t last = (c + 1) << (kTableBits - len);
            for (std::uint32_t i = first; i < last; ++i)
                m_table[i] = std::uint16_t((s << 5) | len);
        }
        return true;
    }

    int decode(BitInput& in, const Member& member) const
    {
        if (m_single >= 0)
            return m_single;
        const std::uint32_t bits = in.peek16();
        const std::uint16_t entry = m_table[bits >> (kMaxCodeLength - kTableBits)];
        if (entry != 0) {
            in.skip(entry & 0x1F);
            return entry >> 5;
        }
        std::uint32_t code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code |= (bits >> (kMaxCodeLength - len)) & 1u;
            const std::uint32_t n = m_counts[std::size_t(len)];
            if (code - first < n) {
                in.skip(len);
                return m_sorted[index + code - first];
            }
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        corrupt(member, "invalid Huffman code");
    }

private:
    static constexpr int kTableBits = 10;
    int m_single = -1;
    std::array<std::uint16_t, kMaxCodeLength + 1> m_counts{};
    std::vector<std::uint16_t> m_sorted;
    std::array<std::uint16_t, 1u << kTableBits> m_table{};
};

// Methods 1 to 3: blocks, each opening with its symbol count and three code
// tables (code lengths, literals/lengths, distance classes).
class LzHuffmanDecoder {
public:
    LzHuffmanDecoder(const ByteSource& source, const Member& member, const ByteSink& sink)
        : m_member(member), m_in(source, member), m_out(member, sink)
    {
    }

    void run()
    {
        std::uint32_t blockLeft = 0;
        while (!m_out.done()) {
            if (blockLeft == 0) {
                blockLeft = m_in.take(16);
                if (blockLeft == 0)
                    blockLeft = 0x10000;
                readLengthCode(m_t, kNT, kTBit, 3);
                readSymbolCode();
                readLengthCode(m_p, kNP, kPBit, -1);
            }
            --blockLeft;
            const int c = m_c.decode(m_in, m_member);
            if (c <= 255) {
                m_out.literal(std::uint8_t(c));
            } else {
                const std::uint32_t length = std::uint32_t(c - (256 - kThreshold));
                m_out.copy(distance(), length);
            }
        }
        m_out.finish();
    }

private:
    std::uint32_t distance()
    {
        std::uint32_t j = std::uint32_t(m_p.decode(m_in, m_member));
        if (j != 0) {
            --j;
            j = (1u << j) + m_in.take(int(j));
        }
        return j;
    }

    // A table of up to `count` lengths, each 3 bits or, from 7 on, "111"
    // followed by one 1-bit per step and a 0-bit. After the `special`-th
    // length, 2 bits give a run of zero lengths.
    void readLengthCode(Huffman& code, int count, int bitsForCount, int special)
    {
        const int n = int(m_in.take(bitsForCount));
        if (n == 0) {
            const int symbol = int(m_in.take(bitsForCount));
            if (symbol >= count)
                corrupt(m_member, "invalid single code");
            code.single(symbol);
            return;
        }
        if (n > count)
            corrupt(m_member, "too many code lengths");
        std::array<std::uint8_t, kNT> lengths{};
        int i = 0;
        while (i < n) {
            const std::uint32_t bits = m_in.peek16();
            int len = int(bits >> 13);
            if (len == 7) {
                std::uint32_t mask = 1u << 12;
                while (mask & bits) {
                    mask >>= 1;
                    ++len;
                }
            }
            if (len > kMaxCodeLength)
                corrupt(m_member, "code length too long");
            m_in.skip(len < 7 ? 3 : len - 3);
            lengths[std::size_t(i++)] = std::uint8_t(len);
            if (i == special) {
                const int zeros = int(m_in.take(2));
                if (i + zeros > count)
                    corrupt(m_member, "too many code lengths");
                i += zeros; // lengths[] already holds zeros there
            }
        }
        if (!code.build(lengths.data(), count))
            corrupt(m_member, "incomplete Huffman code");
    }

    // The literal/length table: its lengths coded with the code-length code;
    // symbols 0, 1 and 2 stand for runs of unused symbols.
    void readSymbolCode()
    {
        const int n = int(m_in.take(kCBit));
        if (n == 0) {
            const int symbol = int(m_in.take(kCBit));
            if (symbol >= kNC)
                corrupt(m_member, "invalid single code");
            m_c.single(symbol);
            return;
        }
        if (n > kNC)
            corrupt(m_member, "too many code lengths");
        std::array<std::uint8_t, kNC> lengths{};
        int i = 0;
        while (i < n) {
            const int t = m_t.decode(m_in, m_member);
            if (t <= 2) {
                int zeros = 1;
                if (t == 1)
                    zeros = int(m_in.take(4)) + 3;
                else if (t == 2)
                    zeros = int(m_in.take(kCBit)) + 20;
                if (i + zeros > kNC)
                    corrupt(m_member, "too many code lengths");
                i += zeros;
            } else {
                lengths[std::size_t(i++)] = std::uint8_t(t - 2);
            }
        }
        if (!m_c.build(lengths.data(), kNC))
            corrupt(m_member, "incomplete Huffman code");
    }

    const Member& m_member;
    BitInput m_in;
    Window m_out;
    Huffman m_t, m_c, m_p;
};

// Method 4: a 0-bit then 8 bits for a literal; otherwise a match whose
// length and distance are unary-prefixed numbers.
class FastestDecoder {
public:
    FastestDecoder(const ByteSource& source, const Member& member, const ByteSink& sink)
        : m_in(source, member), m_out(member, sink)
    {
    }

    void run()
    {
        while (!m_out.done()) {
            const std::uint32_t c = prefixed(0, 7);
            if (c == 0) {
                m_out.literal(std::uint8_t(m_in.take(8)));
            } else {
                const std::uint32_t length = c - 1 + kThreshold;
                m_out.copy(prefixed(9, 13), length);
            }
        }
        m_out.finish();
    }

private:
    // Each 1-bit widens the field by one bit and adds the range skipped;
    // a 0-bit (or the widest field) ends the prefix.
    std::uint32_t prefixed(int startWidth, int stopWidth)
    {
        std::uint32_t plus = 0;
        std::uint32_t step = 1u << startWidth;
        int width = startWidth;
        for (; width < stopWidth; ++width) {
            if (m_in.take(1) == 0)
                break;
            plus += step;
            step <<= 1;
        }
        return m_in.take(width) + plus;
    }

    BitInput m_in;
    Window m_out;
};

} // namespace

void decodeMember(const ByteSource& source, const Member& member, const ByteSink& sink)
{
    if (member.method >= 1 && member.method <= 3) {
        // On the heap: the window and the tables take some 30 KiB.
        auto decoder = std::make_unique<LzHuffmanDecoder>(source, member, sink);
        decoder->run();
    } else if (member.method == kMethodFastest) {
        auto decoder = std::make_unique<FastestDecoder>(source, member, sink);
        decoder->run();
    } else {
        throw Error(Errc::UnsupportedMethod, "unsupported compression method", member.name);
    }
}

} // namespace arj
