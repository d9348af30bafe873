#include "ArjCore.h"

#include "ArjDecoder.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace arj {
namespace {

constexpr std::uint8_t kIdLow = 0x60;  // header id 0xEA60, low byte first
constexpr std::uint8_t kIdHigh = 0xEA;
constexpr std::size_t kMaxBasicHeader = 2600;
constexpr std::uint8_t kFirstHeaderSize = 30; // fixed fields of main and local headers
constexpr std::uint8_t kArchiverVersion = 11;
constexpr std::uint8_t kMinVersionToExtract = 1;
constexpr std::uint8_t kFileTypeComment = 2;  // the main header's type
constexpr std::size_t kCopyChunk = 64 * 1024;

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint16_t le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A basic header as stored: id, size, the bytes, their CRC, and no
// extended header.
std::vector<std::uint8_t> framed(const std::vector<std::uint8_t>& basic)
{
    std::vector<std::uint8_t> out;
    out.reserve(basic.size() + 10);
    out.push_back(kIdLow);
    out.push_back(kIdHigh);
    put16(out, std::uint16_t(basic.size()));
    for (std::uint8_t b : basic)
        out.push_back(b);
    put32(out, Crc32::of(basic));
    put16(out, 0);
    return out;
}

// A header as read: the basic header bytes (first_hdr_size through the
// comment) and the offset just after its extended headers.
struct RawHeader {
    std::vector<std::uint8_t> basic;
    std::uint64_t next = 0;
};

// Reads the header at offset; false at the end marker.
bool readHeader(const ByteSource& source, std::uint64_t offset, bool isMain, RawHeader& header)
{
    const std::uint64_t size = source.size();
    std::uint8_t prefix[4];
    if (isMain) {
        if (size < 2)
            throw Error(Errc::NotAnArchive, "file too short for an ARJ header");
        source.read(0, std::span(prefix, 2));
        if (prefix[0] != kIdLow || prefix[1] != kIdHigh)
            throw Error(Errc::NotAnArchive, "no ARJ header id at the start of the file");
    }
    if (offset > size || size - offset < 4)
        throw Error(Errc::Truncated, "the file ends where a header should be");
    source.read(offset, std::span(prefix, 4));
    if (prefix[0] != kIdLow || prefix[1] != kIdHigh)
        throw Error(Errc::CorruptData, "no header id where a header should be");
    const std::uint16_t basicSize = le16(prefix + 2);
    if (basicSize == 0) {
        if (isMain)
            throw Error(Errc::NotAnArchive, "end marker in place of the main header");
        header.next = offset + 4;
        return false;
    }
    if (basicSize > kMaxBasicHeader)
        throw Error(Errc::CorruptData, "header size out of range");
    std::uint64_t pos = offset + 4;
    if (size - pos < std::uint64_t(basicSize) + 4)
        throw Error(Errc::Truncated, "the file ends inside a header");
    header.basic.resize(basicSize);
    source.read(pos, header.basic);
    pos += basicSize;
    std::uint8_t crc[4];
    source.read(pos, std::span(crc, 4));
    pos += 4;
    if (Crc32::of(header.basic) != le32(crc))
        throw Error(Errc::HeaderCrc, isMain ? "main header CRC mismatch" : "local header CRC mismatch");

    // Extended headers: none is defined; each is skipped after its CRC check.
    std::vector<std::uint8_t> extended;
    for (;;) {
        if (size - pos < 2)
            throw Error(Errc::Truncated, "the file ends inside a header");
        std::uint8_t extSize[2];
        source.read(pos, std::span(extSize, 2));
        pos += 2;
        const std::uint16_t n = le16(extSize);
        if (n == 0)
            break;
        if (size - pos < std::uint64_t(n) + 4)
            throw Error(Errc::Truncated, "the file ends inside an extended header");
        extended.resize(n);
        source.read(pos, extended);
        pos += n;
        source.read(pos, std::span(crc, 4));
        pos += 4;
        if (Crc32::of(extended) != le32(crc))
            throw Error(Errc::HeaderCrc, "extended header CRC mismatch");
    }
    header.next = pos;
    return true;
}

// The name stored after the fixed fields; the comment must follow it.
std::string headerName(const std::vector<std::uint8_t>& basic)
{
    const std::size_t first = basic[0];
    const auto begin = basic.begin() + std::ptrdiff_t(first);
    const auto nameEnd = std::find(begin, basic.end(), std::uint8_t(0));
    if (nameEnd == basic.end() || std::find(nameEnd + 1, basic.end(), std::uint8_t(0)) == basic.end())
        throw Error(Errc::CorruptData, "header name or comment not terminated");
    return std::string(begin, nameEnd);
}

void checkFixedSize(const std::vector<std::uint8_t>& basic)
{
    if (basic[0] < kFirstHeaderSize || basic[0] > basic.size())
        throw Error(Errc::CorruptData, "header field size out of range");
}

void checkMainHeader(const std::vector<std::uint8_t>& basic)
{
    checkFixedSize(basic);
    headerName(basic);
    const std::uint8_t flags = basic[4];
    if (flags & kFlagGarbled)
        throw Error(Errc::Encrypted, "the archive is encrypted");
    if (flags & kFlagVolume)
        throw Error(Errc::MultiVolume, "the archive continues in another volume");
    if (basic[29] != 0)
        throw Error(Errc::Chapters, "the archive holds chapters");
}

Member parseLocalHeader(const RawHeader& header)
{
    const std::vector<std::uint8_t>& b = header.basic;
    checkFixedSize(b);
    Member m;
    m.name = headerName(b);
    m.hostOs = b[3];
    m.flags = b[4];
    m.method = b[5];
    m.fileType = b[6];
    m.dosTime = le32(&b[8]);
    m.compressedSize = le32(&b[12]);
    m.originalSize = le32(&b[16]);
    m.crc = le32(&b[20]);
    m.fileMode = le16(&b[26]);
    m.dataOffset = header.next;
    return m;
}

void checkMember(const Member& m)
{
    if (m.flags & kFlagGarbled)
        throw Error(Errc::Encrypted, "the member is encrypted", m.name);
    if (m.flags & (kFlagVolume | kFlagExtFile))
        throw Error(Errc::MultiVolume, "the member is split across volumes", m.name);
    if (m.fileType == kFileTypeChapterLabel)
        throw Error(Errc::Chapters, "the archive holds chapters", m.name);
    if (m.fileType != kFileTypeBinary && m.fileType != kFileTypeText)
        throw Error(Errc::UnsupportedEntry, "the entry is not a file", m.name);
    if (m.method > kMethodFastest)
        throw Error(Errc::UnsupportedMethod, "unsupported compression method", m.name);
    if (const char* fault = memberNameFault(m.name))
        throw Error(Errc::BadMemberName, fault, m.name);
    if (m.method == kMethodStored && m.compressedSize != m.originalSize)
        throw Error(Errc::CorruptData, "stored member with differing sizes", m.name);
}

void copyStored(const ByteSource& source, const Member& member, const ByteSink& sink)
{
    std::vector<std::uint8_t> buffer(std::min<std::size_t>(kCopyChunk, member.originalSize));
    std::uint64_t offset = member.dataOffset;
    std::uint64_t left = member.originalSize;
    while (left > 0) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        std::span<std::uint8_t> chunk(buffer.data(), n);
        source.read(offset, chunk);
        sink(chunk);
        offset += n;
        left -= n;
    }
}

} // namespace

const char* errcName(Errc code)
{
    switch (code) {
    case Errc::NotAnArchive: return "NotAnArchive";
    case Errc::Truncated: return "Truncated";
    case Errc::HeaderCrc: return "HeaderCrc";
    case Errc::DataCrc: return "DataCrc";
    case Errc::CorruptData: return "CorruptData";
    case Errc::Encrypted: return "Encrypted";
    case Errc::MultiVolume: return "MultiVolume";
    case Errc::Chapters: return "Chapters";
    case Errc::UnsupportedMethod: return "UnsupportedMethod";
    case Errc::UnsupportedEntry: return "UnsupportedEntry";
    case Errc::BadMemberName: return "BadMemberName";
    case Errc::DuplicateMember: return "DuplicateMember";
    case Errc::TooLarge: return "TooLarge";
    case Errc::ReadFailed: return "ReadFailed";
    case Errc::WriteFailed: return "WriteFailed";
    case Errc::DestinationExists: return "DestinationExists";
    }
    return "Unknown";
}

Error::Error(Errc code, std::string detail, std::string member)
    : std::runtime_error(std::move(detail)), m_code(code), m_member(std::move(member))
{
}

void Crc32::update(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = m_crc;
    for (std::uint8_t b : bytes)
        c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    m_crc = c;
}

std::uint32_t Crc32::of(std::span<const std::uint8_t> bytes)
{
    Crc32 crc;
    crc.update(bytes);
    return crc.value();
}

std::uint32_t toDosTime(const DosDateTime& t)
{
    DosDateTime c = t;
    if (c.year < 1980)
        c = DosDateTime{};
    else if (c.year > 2107)
        c = DosDateTime{2107, 12, 31, 23, 59, 58};
    const std::uint32_t date = std::uint32_t(((c.year - 1980) << 9) | (c.month << 5) | c.day);
    const std::uint32_t time = std::uint32_t((c.hour << 11) | (c.minute << 5) | (c.second / 2));
    return (date << 16) | time;
}

DosDateTime fromDosTime(std::uint32_t value)
{
    const std::uint32_t date = value >> 16;
    const std::uint32_t time = value & 0xFFFFu;
    DosDateTime t;
    t.year = 1980 + int(date >> 9);
    t.month = int((date >> 5) & 0x0F);
    t.day = int(date & 0x1F);
    t.hour = int(time >> 11);
    t.minute = int((time >> 5) & 0x3F);
    t.second = int(time & 0x1F) * 2;
    return t;
}

const char* memberNameFault(std::string_view name)
{
    if (name.empty())
        return "empty name";
    if (name.size() > kMaxNameLength)
        return "name too long";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return "control character in the name";
        if (c >= 0x80)
            return "non-ASCII character in the name";
        if (c == '/' || c == '\\')
            return "path separator in the name";
        if (c == ':')
            return "drive or stream separator in the name";
    }
    if (name == "." || name.find("..") != std::string_view::npos)
        return "\".\" or \"..\" in the name";
    return nullptr;
}

std::string foldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

void SpanSource::read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    if (offset > m_bytes.size() || m_bytes.size() - offset < out.size())
        throw Error(Errc::ReadFailed, "read beyond the end of the data");
    std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
}

std::vector<Member> readDirectory(const ByteSource& source, const Limits& limits)
{
    RawHeader header;
    readHeader(source, 0, true, header);
    checkMainHeader(header.basic);

    std::vector<Member> members;
    std::unordered_set<std::string> seen;
    std::uint64_t total = 0;
    std::uint64_t offset = header.next;
    while (readHeader(source, offset, false, header)) {
        Member m = parseLocalHeader(header);
        checkMember(m);
        if (!seen.insert(foldedName(m.name)).second)
            throw Error(Errc::DuplicateMember, "the name occurs twice", m.name);
        if (source.size() - m.dataOffset < m.compressedSize)
            throw Error(Errc::Truncated, "the file ends inside the member's data", m.name);
        if (m.originalSize > limits.maxMemberSize)
            throw Error(Errc::TooLarge, "member larger than allowed", m.name);
        total += m.originalSize;
        if (total > limits.maxTotalSize)
            throw Error(Errc::TooLarge, "members larger in total than allowed", m.name);
        offset = m.dataOffset + m.compressedSize;
        members.push_back(std::move(m));
    }
    return members;
}

void extractMember(const ByteSource& source, const Member& member, const ByteSink& sink)
{
    Crc32 crc;
    std::uint64_t produced = 0;
    const ByteSink checked = [&](std::span<const std::uint8_t> bytes) {
        crc.update(bytes);
        produced += bytes.size();
        sink(bytes);
    };
    if (member.method == kMethodStored)
        copyStored(source, member, checked);
    else
        decodeMember(source, member, checked);
    if (produced != member.originalSize)
        throw Error(Errc::CorruptData, "member length differs from its header", member.name);
    if (crc.value() != member.crc)
        throw Error(Errc::DataCrc, "member data CRC mismatch", member.name);
}

std::vector<Member> verifyArchive(const ByteSource& source, const Limits& limits)
{
    std::vector<Member> members = readDirectory(source, limits);
    const ByteSink discard = [](std::span<const std::uint8_t>) {};
    for (const Member& m : members)
        extractMember(source, m, discard);
    return members;
}

std::vector<std::uint8_t> encodeMainHeader(const MainHeaderFields& fields)
{
    std::vector<std::uint8_t> basic;
    basic.push_back(kFirstHeaderSize);
    basic.push_back(kArchiverVersion);
    basic.push_back(kMinVersionToExtract);
    basic.push_back(kHostMsDos);
    basic.push_back(fields.flags);
    basic.push_back(0); // security version
    basic.push_back(kFileTypeComment);
    basic.push_back(0);
    put32(basic, fields.dosTime); // created
    put32(basic, fields.dosTime); // modified
    put32(basic, 0);              // archive size (secured archives only)
    put32(basic, 0);              // security envelope position
    put16(basic, 0);              // file spec position
    put16(basic, 0);              // security envelope length
    basic.push_back(0);           // encryption version
    basic.push_back(fields.lastChapter);
    basic.insert(basic.end(), fields.archiveName.begin(), fields.archiveName.end());
    basic.push_back(0);
    basic.push_back(0); // no comment
    return framed(basic);
}

std::vector<std::uint8_t> encodeLocalHeader(const Member& m)
{
    std::vector<std::uint8_t> basic;
    basic.push_back(kFirstHeaderSize);
    basic.push_back(kArchiverVersion);
    basic.push_back(kMinVersionToExtract);
    basic.push_back(m.hostOs);
    basic.push_back(m.flags);
    basic.push_back(m.method);
    basic.push_back(m.fileType);
    basic.push_back(0); // password modifier
    put32(basic, m.dosTime);
    put32(basic, m.compressedSize);
    put32(basic, m.originalSize);
    put32(basic, m.crc);
    put16(basic, 0); // file spec position: no path
    put16(basic, m.fileMode);
    basic.push_back(0); // first chapter
    basic.push_back(0); // last chapter
    basic.insert(basic.end(), m.name.begin(), m.name.end());
    basic.push_back(0);
    basic.push_back(0); // no comment
    return framed(basic);
}

std::vector<std::uint8_t> encodeEndMarker()
{
    return {kIdLow, kIdHigh, 0, 0};
}

} // namespace arj
