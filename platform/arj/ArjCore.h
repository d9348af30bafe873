#pragma once
// ARJ archives without Qt: the header layout, CRC-32, member-name rules and
// the reading of an archive's directory and members from any byte source.
// Kept free of Qt so that the reader can be fuzzed on its own; ArjArchive.h
// wraps it for files and folders.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace arj {

// What went wrong, for callers that pick their own texts.
enum class Errc : int {
    NotAnArchive = 1,   // no ARJ main header at the start of the file
    Truncated,          // the file ends inside a header, inside member data or before the end marker
    HeaderCrc,          // a header's CRC does not match
    DataCrc,            // a member's data does not match its CRC
    CorruptData,        // header fields or compressed data that no archiver writes
    Encrypted,          // garbled (password-protected) archive or member
    MultiVolume,        // part of a multi-volume archive
    Chapters,           // chapter archive
    UnsupportedMethod,  // compression method other than 0 to 4
    UnsupportedEntry,   // a directory, volume label or other non-file entry
    BadMemberName,      // empty, path or drive parts, "..", control or non-ASCII characters
    DuplicateMember,    // the same name twice (letter case ignored)
    TooLarge,           // over the size caps (reading) or the format's 4 GiB (writing)
    ReadFailed,         // the archive or a source file cannot be read
    WriteFailed,        // the archive or an extracted file cannot be written
    DestinationExists,  // a file of a member's name already stands in the destination
};

// A short English name of the code ("DataCrc"), for logs and details.
const char* errcName(Errc code);

// Every failure of the module. what() is an English detail; member() names
// the member concerned, empty when the fault is not a member's.
class Error : public std::runtime_error {
public:
    Error(Errc code, std::string detail, std::string member = {});
    Errc code() const { return m_code; }
    const std::string& member() const { return m_member; }

private:
    Errc m_code;
    std::string m_member;
};

// Caps checked before anything is written.
struct Limits {
    std::uint64_t maxTotalSize = std::uint64_t(1) << 30;  // sum of the members' original sizes
    std::uint64_t maxMemberSize = std::uint64_t(1) << 30; // one member's original size
};

// CRC-32 as ARJ uses it (the common reflected polynomial 0xEDB88320).
class Crc32 {
public:
    void update(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return m_crc ^ 0xFFFFFFFFu; }
    static std::uint32_t of(std::span<const std::uint8_t> bytes);

private:
    std::uint32_t m_crc = 0xFFFFFFFFu;
};

// Header values.
constexpr std::uint8_t kHostMsDos = 0;
constexpr std::uint8_t kFileTypeBinary = 0;
constexpr std::uint8_t kFileTypeText = 1;
constexpr std::uint8_t kFileTypeChapterLabel = 5;
constexpr std::uint8_t kFlagGarbled = 0x01;
constexpr std::uint8_t kFlagVolume = 0x04;
constexpr std::uint8_t kFlagExtFile = 0x08;
constexpr std::uint8_t kMethodStored = 0;
constexpr std::uint8_t kMethodFastest = 4;
constexpr std::uint16_t kDosArchiveAttribute = 0x20;
constexpr std::size_t kMaxNameLength = 255; // longest file name a Linux folder takes

// DOS date and time in one 32-bit value (date in the high half, seconds
// halved). Out-of-range years are clamped to 1980 and 2107.
struct DosDateTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::uint32_t toDosTime(const DosDateTime& t);
DosDateTime fromDosTime(std::uint32_t value);

// Why a member name is refused, or nullptr when it is acceptable. Names are
// taken as the archive stores them; we accept printable ASCII only, because
// our own members are ASCII ("A01.xml", "<key>.jpg") and any other byte would
// leave the code page a sender used to guesswork.
const char* memberNameFault(std::string_view name);

// Case-insensitive (ASCII) equality of member names: the platform the
// packages come from has case-insensitive file names.
std::string foldedName(std::string_view name);

// One member as its local header describes it.
struct Member {
    std::string name;
    std::uint8_t hostOs = kHostMsDos;
    std::uint8_t flags = 0;
    std::uint8_t method = kMethodStored;
    std::uint8_t fileType = kFileTypeBinary;
    std::uint32_t dosTime = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;
    std::uint16_t fileMode = kDosArchiveAttribute; // host-specific: DOS attributes for MS-DOS
    std::uint64_t dataOffset = 0; // where the member's data starts in the archive
};

// Random-access input. read() fills all of out or throws Error(ReadFailed).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    virtual void read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

// A source over bytes already in memory.
class SpanSource : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    void read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// Receives a member's bytes in order, a chunk at a time.
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

// Reads every header: checks the main header, each header CRC, the flags
// (encrypted, multi-volume, chapters), methods, entry types, names
// (memberNameFault, duplicates) and the size caps. Reads no member data.
std::vector<Member> readDirectory(const ByteSource& source, const Limits& limits);

// Decodes one member into sink and checks its length and CRC.
void extractMember(const ByteSource& source, const Member& member, const ByteSink& sink);

// readDirectory, then every member decoded and its CRC checked, nothing kept.
std::vector<Member> verifyArchive(const ByteSource& source, const Limits& limits);

// Building blocks of the writer (and of test archives): the bytes of a main
// header, of a local header and of the end marker, each with its CRC. They
// store what they are given and check no names.
struct MainHeaderFields {
    std::string archiveName; // stored as given
    std::uint32_t dosTime = 0;
    std::uint8_t flags = 0;
    std::uint8_t lastChapter = 0;
};
std::vector<std::uint8_t> encodeMainHeader(const MainHeaderFields& fields);
std::vector<std::uint8_t> encodeLocalHeader(const Member& member);
std::vector<std::uint8_t> encodeEndMarker();

} // namespace arj
