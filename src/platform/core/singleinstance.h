#pragma once
// Single-instance marker: a lock on a file named after the settings' mutex name in the user's own
// runtime folder (or a private folder of the user's in the temporary folder), which only this user
// can write in. It is held while the process holds it and ends with the process, even after a
// crash.

#include <QString>

#include <functional>

class CInstanceMarker
{
public:
    enum class Result { Created, AlreadyExists, Failed };

    CInstanceMarker() = default;
    ~CInstanceMarker() { Close(); }
    CInstanceMarker(const CInstanceMarker&) = delete;
    CInstanceMarker& operator=(const CInstanceMarker&) = delete;

    // Creates the marker for name; held until Close or destruction when Created.
    Result Create(const QString& name);
    void Close();
    bool IsHeld() const { return fd_ >= 0; }

    // The file whose lock is the marker for name; empty when the user has no private runtime
    // folder.
    static QString MarkerPath(const QString& name);

private:
    int fd_ = -1;
};

// True when this is the only running instance for mutexName; the marker stays held. Hands log
// "FAIL CreateMutex()" when the marker cannot be made, "FAIL another instance is running" when
// another process holds it.
bool CheckSingleInstance(
    const QString& mutexName, CInstanceMarker& marker, const std::function<void(const char*)>& log);
