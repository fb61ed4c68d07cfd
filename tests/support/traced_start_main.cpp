// Starts a program for the process that started this one to trace it:
//   traced_start OUTPUT [--bind SOURCE TARGET] -- PROGRAM ARG...
// Both output streams go to OUTPUT; with --bind, SOURCE is bound over TARGET
// in a mount namespace of the program's own first (exit status 77 where that
// is not allowed). The program then stops itself until its tracer lets it go.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/kill_points.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int nArg = 2;
    if (std::strcmp(argv[nArg], "--bind") == 0) {
        if (argc < 7 || !fw::test::BindFileInOwnNamespace(argv[nArg + 1], argv[nArg + 2]))
            return 77;
        nArg += 3;
    }
    if (std::strcmp(argv[nArg], "--") != 0 || nArg + 1 >= argc) return 2;
    const int fd = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int nNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || nNull < 0 || dup2(nNull, 0) < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) return 125;
    // A leak check stops every thread through ptrace, which a traced
    // program cannot.
    std::string strAsan = "detect_leaks=0";
    if (const char* pszOld = std::getenv("ASAN_OPTIONS")) strAsan = pszOld + (":" + strAsan);
    setenv("ASAN_OPTIONS", strAsan.c_str(), 1);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return 126;
    raise(SIGSTOP);
    execv(argv[nArg + 1], argv + nArg + 1);
    return 127;
}
