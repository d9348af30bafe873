#pragma once
// Why a file could not be written or read, in the user's words: a full disk,
// a write-protected disk or file, missing rights, a missing file or folder,
// a path through a file. Qt reports a failed file
// operation as the system's (English) text for its error number; the causes
// a clerk can act on are told in words, anything else keeps the system's text.
#include <QString>

class QFileDevice;

namespace platform {

// The cause for the system's text of an error number, as QFileDevice's
// errorString() gives it.
QString fileFailureCause(const QString& systemText);

// The cause of the device's last failure. Some devices (a file saved under a
// temporary name) report an unspecific text; then `errorNumber`, the errno
// taken right after the failed call, tells the cause when it is one of those
// told in words.
QString fileFailureCause(const QFileDevice& device, int errorNumber = 0);

// The cause for an error number (errno) taken right after a failed call: in
// words where it is one a clerk can act on, else the system's text.
QString fileFailureCause(int errorNumber);

} // namespace platform
