#pragma once
// Replacing a whole file so that it holds the old or the new content at every instant:
// the new content goes to a temporary file beside the target; every write, the sync and the
// close are checked; only then is it renamed over the target and the folder synced. Any
// failure removes the temporary file and leaves the target as it was.
#include "String.h"

#include <QByteArray>

#include <functional>

// How the new content and its sync reach the disk when a caller routes them through its own
// checked calls (the table engine does, so that its tests can make them fail); each returns 0
// or the error number. Unset: the plain system calls.
struct TFileWrites {
    std::function<int(int fd, const char* data, qint64 count, qint64 offset)> write;
    std::function<int(int fd)> sync;
};

class TAtomicFile {
public:
    // `nativeTarget` is a local path. Nothing is created until Open().
    explicit TAtomicFile(String nativeTarget, TFileWrites writes = {});
    ~TAtomicFile();  // removes the temporary file unless committed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Each returns false on failure; ErrorString() then says why (the system's own text).
    bool Open();
    // Gives the new file these permission bits (by default it takes the old file's).
    bool SetPermissions(unsigned mode);
    bool Write(const char* data, qint64 count);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Commit();  // sync, close, rename over the target, sync the folder
    const String& ErrorString() const { return error_; }
    // The system's error number of the failure (errno), 0 before any.
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Fail(const char* step);
    void Discard();

    String target_, temp_;
    TFileWrites writes_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool committed_ = false;
    String error_;
    int errorNumber_ = 0;
};

// Removes what writers of `nativeTarget` left behind when they were stopped before their commit:
// the hidden temporary files that Open() makes beside the target, nothing else. Only for a caller
// that knows no other writer of that file is at work (the installer before it copies).
void RemoveLeftoverTemporaries(const String& nativeTarget);

// The whole job for content already in memory; false with `error` set on failure.
bool WriteFileAtomically(const String& nativeTarget, const QByteArray& bytes, String* error = nullptr);
