#pragma once

namespace linkwart::vline {

// Under Wine on Linux the slot locks of the line whose descriptor is `fd`
// are taken and looked at on `linuxFd`, a Linux descriptor of the same file
// (wine::OpenLinuxFile), so that Linux stations see them; Forget closes it.
void UseLinuxLocks(int fd, int linuxFd);
void ForgetLinuxLocks(int fd);

}  // namespace linkwart::vline
