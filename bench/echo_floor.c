/* The floor of the one-key scenarios: a program that only echoes each byte it reads, in raw
   mode, so that the cost of the pseudo-terminal itself (a read and a write per key) is measured
   in the same run as the editors. */
#include <termios.h>
#include <unistd.h>

int main(void) {
    struct termios raw;
    if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    char buf[256];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            return 0;
        }
        if (write(1, buf, (size_t)n) != n) {
            return 1;
        }
    }
}
