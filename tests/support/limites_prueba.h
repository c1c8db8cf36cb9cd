#pragma once
// Faults of the system for tests that cannot make them for real.
//
// LimiteTamanoArchivos: while it lives, no file of this process may grow beyond the given
// size (the system refuses the write with EFBIG, as a full disk refuses it with ENOSPC).
//
// SinPrivilegiosDeArchivos: while it lives, a test running as root on this thread obeys
// file permissions like any user (a read-only file or folder refuses writes). Without
// root it changes nothing.
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

class LimiteTamanoArchivos {
public:
    explicit LimiteTamanoArchivos(rlim_t bytes) {
        anteriorSenal_ = ::signal(SIGXFSZ, SIG_IGN);  // a refused write, not the end of the process
        ::getrlimit(RLIMIT_FSIZE, &anterior_);
        rlimit limite = anterior_;
        limite.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteTamanoArchivos() {
        ::setrlimit(RLIMIT_FSIZE, &anterior_);
        ::signal(SIGXFSZ, anteriorSenal_);
    }
    LimiteTamanoArchivos(const LimiteTamanoArchivos&) = delete;
    LimiteTamanoArchivos& operator=(const LimiteTamanoArchivos&) = delete;

private:
    rlimit anterior_{};
    sighandler_t anteriorSenal_;
};

class SinPrivilegiosDeArchivos {
public:
    SinPrivilegiosDeArchivos() {
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &cabecera, anteriores_) != 0) return;
        __user_cap_data_struct nuevos[2];
        std::memcpy(nuevos, anteriores_, sizeof nuevos);
        for (int capacidad : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            nuevos[capacidad / 32].effective &= ~(1u << (capacidad % 32));
        cambiado_ = ::syscall(SYS_capset, &cabecera, nuevos) == 0;
    }
    ~SinPrivilegiosDeArchivos() {
        if (!cambiado_) return;
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &cabecera, anteriores_);
    }
    SinPrivilegiosDeArchivos(const SinPrivilegiosDeArchivos&) = delete;
    SinPrivilegiosDeArchivos& operator=(const SinPrivilegiosDeArchivos&) = delete;

private:
    __user_cap_data_struct anteriores_[2]{};
    bool cambiado_ = false;
};
