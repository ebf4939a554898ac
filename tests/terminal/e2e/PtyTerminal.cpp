// The pseudo-terminal harness: openpty, the program as the session leader on its slave
// side, libvterm fed with everything it writes and answering its queries.
#include "PtyTerminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

long long nowMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void replyToProgram(const char* bytes, size_t n, void* user) {
    int fd = *static_cast<int*>(user);
    while (n > 0) {
        ssize_t w = write(fd, bytes, n);
        if (w <= 0) {
            return;
        }
        bytes += w;
        n -= static_cast<size_t>(w);
    }
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

VTermScreenCallbacks gCallbacks;

}  // namespace

int onBell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
}

PtyTerminal::PtyTerminal(const std::vector<std::string>& arguments, const Options& options)
    : rows_(options.rows), columns_(options.columns), answerKitty_(options.answerKittyQuery) {
    struct winsize ws;
    memset(&ws, 0, sizeof ws);
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &modesAtStart_);
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
            _exit(126);
        }
        setenv("TERM", options.term.c_str(), 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        unsetenv("NO_COLOR");
        unsetenv("ESCDELAY");
        unsetenv("PCPAD_PRINTER");
        for (const std::string& e : options.environment) {
            size_t eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& w : options.wrapper) {
            argv.push_back(const_cast<char*>(w.c_str()));
        }
        if (options.underShell) {
            argv.push_back(const_cast<char*>("/bin/sh"));
            argv.push_back(const_cast<char*>("-c"));
            argv.push_back(const_cast<char*>("\"$0\" \"$@\"; s=$?; sleep 5; exit $s"));
        }
        argv.push_back(const_cast<char*>(PCPAD_BINARY));
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    memset(&gCallbacks, 0, sizeof gCallbacks);
    gCallbacks.bell = onBell;
    vterm_screen_set_callbacks(screen_, &gCallbacks, this);
    vterm_output_set_callback(vt_, replyToProgram, &master_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    if (!options.shellScreen.empty()) {
        vterm_input_write(vt_, options.shellScreen.data(), options.shellScreen.size());
    }
}

PtyTerminal::~PtyTerminal() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    if (vt_ != nullptr) {
        vterm_free(vt_);
    }
}

void PtyTerminal::pump(int timeoutMs) {
    if (master_ < 0) {
        return;
    }
    struct pollfd p {
        master_, POLLIN, 0
    };
    if (poll(&p, 1, timeoutMs) <= 0) {
        return;
    }
    char buffer[8192];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return;
    }
    std::string chunk(buffer, static_cast<size_t>(n));
    size_t before = output_.size() > 8 ? output_.size() - 8 : 0;
    output_ += chunk;
    // kitty answers its query before the device attributes that follow it.
    if (answerKitty_ && output_.find("\x1b[?u", before) != std::string::npos) {
        answerKitty_ = false;
        send("\x1b[?0u");
    }
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
}

void PtyTerminal::send(const std::string& bytes) {
    replyToProgram(bytes.data(), bytes.size(), &master_);
}

void PtyTerminal::settle(int quietMs, int limitMs) {
    long long end = nowMs() + limitMs;
    size_t seen = output_.size();
    long long quietSince = nowMs();
    while (nowMs() < end) {
        pump(10);
        if (output_.size() != seen) {
            seen = output_.size();
            quietSince = nowMs();
        } else if (nowMs() - quietSince >= quietMs) {
            return;
        }
    }
}

bool PtyTerminal::waitFor(const std::function<bool()>& done, int limitMs) {
    long long end = nowMs() + limitMs;
    for (;;) {
        if (done()) {
            return true;
        }
        if (nowMs() >= end) {
            return false;
        }
        pump(20);
    }
}

bool PtyTerminal::waitForText(int r, const std::string& text, int limitMs) {
    return waitFor([&] { return row(r).find(text) != std::string::npos; }, limitMs);
}

CellView PtyTerminal::cell(int r, int c) const {
    VTermScreenCell k;
    memset(&k, 0, sizeof k);
    VTermPos pos{r, c};
    vterm_screen_get_cell(screen_, pos, &k);
    auto index = [](const VTermColor& colour, bool isDefault) {
        if (isDefault) {
            return -1;
        }
        return VTERM_COLOR_IS_INDEXED(&colour) ? static_cast<int>(colour.indexed.idx) : -2;
    };
    return CellView{k.chars[0],
                    index(k.fg, VTERM_COLOR_IS_DEFAULT_FG(&k.fg)),
                    index(k.bg, VTERM_COLOR_IS_DEFAULT_BG(&k.bg)),
                    k.attrs.blink != 0,
                    k.attrs.reverse != 0,
                    k.attrs.bold != 0};
}

std::string PtyTerminal::row(int r) const {
    std::string text;
    for (int c = 0; c < columns_; ++c) {
        uint32_t ch = cell(r, c).character;
        appendUtf8(text, ch == 0 ? ' ' : ch);
    }
    return text;
}

std::string PtyTerminal::trimmedRow(int r) const {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

int PtyTerminal::cursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int PtyTerminal::cursorColumn() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

void PtyTerminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    struct winsize ws;
    memset(&ws, 0, sizeof ws);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::claimSize(int rows, int columns) {
    struct winsize ws;
    memset(&ws, 0, sizeof ws);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyTerminal::signal(int number) { kill(pid_, number); }

void PtyTerminal::hangUp() {
    close(master_);
    master_ = -1;
}

bool PtyTerminal::running() {
    if (exited_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
        return false;
    }
    return true;
}

bool PtyTerminal::waitExit(int& status, int limitMs) {
    bool ended = waitFor([&] { return !running(); }, limitMs);
    pump(0);
    status = ended && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return ended;
}

bool PtyTerminal::waitExitUnread(int& status, int limitMs) {
    long long end = nowMs() + limitMs;
    while (running() && nowMs() < end) {
        usleep(10000);
    }
    status = exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return exited_;
}

struct termios PtyTerminal::modes() const {
    struct termios t;
    memset(&t, 0, sizeof t);
    tcgetattr(slave_, &t);
    return t;
}

int PtyTerminal::unreadInput() const {
    int n = 0;
    ioctl(slave_, FIONREAD, &n);
    return n;
}

Folder::Folder() {
    char pattern[] = "/tmp/pcpad-e2e-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp";
}

Folder::~Folder() {
    std::string command = "rm -rf '" + path_ + "'";
    if (path_.rfind("/tmp/pcpad-e2e-", 0) == 0) {
        int ignored = system(command.c_str());
        (void)ignored;
    }
}

void Folder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string Folder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Folder::exists(const std::string& name) const {
    struct stat st;
    return stat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> Folder::names() const {
    std::vector<std::string> found;
    if (DIR* d = opendir(path_.c_str())) {
        while (const struct dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                found.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace e2e
