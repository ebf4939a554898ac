// The floor of the one-key scenarios: a program that only echoes each byte it reads, in raw
// mode, so that the cost of the pseudo-terminal itself (a read and a write per key) is measured
// in the same run as the editors. With the argument "poll" it makes the system calls pcpad
// made for a key before it waited in the read itself: a wait in poll on the terminal and a
// signal pipe, the read, then the write.
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
    struct termios raw;
    if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    int withPoll = argc > 1 && strcmp(argv[1], "poll") == 0;
    int pipeEnds[2];
    if (withPoll && pipe(pipeEnds) != 0) {
        return 1;
    }
    char buf[4096];
    for (;;) {
        if (withPoll) {
            struct pollfd p[2] = {{0, POLLIN, 0}, {pipeEnds[0], POLLIN, 0}};
            poll(p, 2, -1);
        }
        ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            return 0;
        }
        if (write(1, buf, static_cast<size_t>(n)) != n) {
            return 1;
        }
    }
}
