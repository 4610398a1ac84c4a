#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

// The account that owns nothing on a test machine, which tests run as root become to see what a
// player without rights sees.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// What work gives when run by nobody: in a child that has become nobody when the test runs as
// root, in the test itself otherwise.
inline std::optional<std::string> AsNobody(const std::function<std::string()>& work) {
    if (geteuid() != 0) {
        return work();
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        const std::string told = work();
        const bool sent = write(channel[1], told.data(), told.size()) == ssize_t(told.size());
        _exit(sent ? 0 : 3);
    }
    close(channel[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        told.append(buffer, std::size_t(got));
    }
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return told;
}
