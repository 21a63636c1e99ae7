// The floor the benchmarks measure against: the same frames written and read on the same
// pseudo-terminal with plain system calls, no program layer in between (raw mode, the line's
// baud rate set as the program sets it, input flushed before each frame as the program does).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

class RawLine {
public:
    RawLine() = default;
    ~RawLine() { close(); }
    RawLine(const RawLine &) = delete;
    RawLine &operator=(const RawLine &) = delete;

    bool open(const QByteArray &device, int32_t baud)
    {
        close();
        fd_ = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        termios tio{};
        if (tcgetattr(fd_, &tio) != 0) {
            close();
            return false;
        }
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        const speed_t speed = baud == 115200 ? B115200 : baud == 57600 ? B57600 : baud == 38400 ? B38400
                            : baud == 19200 ? B19200 : baud == 4800 ? B4800 : baud == 2400 ? B2400
                            : baud == 1200 ? B1200 : B9600;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        return tcsetattr(fd_, TCSANOW, &tio) == 0;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Flushes the input, writes `frame` and reads until `complete` holds for what arrived or
    // timeoutMs has passed. Returns the bytes that arrived.
    template <typename Complete>
    QByteArray exchange(const QByteArray &frame, int timeoutMs, Complete complete)
    {
        tcflush(fd_, TCIFLUSH);
        qsizetype written = 0;
        while (written < frame.size()) {
            const ssize_t n = ::write(fd_, frame.constData() + written, static_cast<size_t>(frame.size() - written));
            if (n > 0)
                written += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return {};
        }
        QByteArray received;
        QElapsedTimer timer;
        timer.start();
        char buffer[512];
        while (!complete(received)) {
            const int64_t left = timeoutMs - timer.elapsed();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, n);
        }
        return received;
    }

private:
    int fd_ = -1;
};
