// A file that lives only in memory, for targets whose parser takes a file name: the input is
// written to it and read back through /proc/self/fd. Nothing touches the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CMemoryFile
{
public:
    CMemoryFile(const std::uint8_t* data, std::size_t size)
        : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        std::size_t written = 0;
        while (fd_ >= 0 && written < size) {
            const ssize_t n = ::write(fd_, data + written, size - written);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            written += static_cast<std::size_t>(n);
        }
    }
    ~CMemoryFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};
