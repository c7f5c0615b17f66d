#pragma once

#include <QFile>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace harumoa::test {

// The superuser may write into any file or folder, so as root a check of
// what a read-only place refuses runs with the effective user switched to
// nobody, who gets the given paths handed over. The real user stays root,
// so the switch back at the end of the scope is allowed. Not root: nothing
// changes.
class UnprivilegedScope {
public:
    explicit UnprivilegedScope(const QStringList& paths) {
        if (::geteuid() != 0) return;
        for (const QString& path : paths)
            ok_ = ok_ && ::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
        ok_ = ok_ && ::seteuid(Nobody) == 0;
        switched_ = ok_;
    }
    ~UnprivilegedScope() {
        if (switched_) (void)::seteuid(0);
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    bool Ok() const { return ok_; }

private:
    static constexpr uid_t Nobody = 65534;
    bool ok_ = true;
    bool switched_ = false;
};

}  // namespace harumoa::test
