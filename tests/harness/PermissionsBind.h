#pragma once
// File permissions that refuse, also to a test run as root.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, file permissions bind this thread as they bind an ordinary user, also when it
// runs as root: the capabilities that override them are out of effect (and back afterwards).
class PermissionsBind {
public:
    PermissionsBind()
    {
        if (Get())
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        Set(reduced);
    }
    ~PermissionsBind() { Set(saved_); }

private:
    bool Get()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capget, &header, saved_) != 0;
    }
    static void Set(__user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, data);
    }

    __user_cap_data_struct saved_[2] {};
};
