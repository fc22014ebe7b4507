#pragma once
// The lock that keeps two copies of the program from changing one table at once: an open file
// description lock on the .DB file (so that two table objects of one process keep apart as two
// processes do), exclusive to change the table, shared to read it.
//
// Taking it is fair: a copy that finds the table locked announces that it waits by locking a
// second byte, far beyond any table's end (as the table lock it waits for: exclusive to change,
// shared to read), and a copy about to take the table lock gives way while another one waits. The copy that has just made a change therefore cannot take the lock
// again and again ahead of the one waiting: that one gets its turn after the change under way.
#include <chrono>

namespace db {

// Takes the lock (F_WRLCK or F_RDLCK) on `fd`, waiting at most `wait` from the first attempt.
// Returns 0, ETIMEDOUT when the wait ran out, or the error number of a failed lock call.
int LockTable(int fd, short type, std::chrono::milliseconds wait);
void UnlockTable(int fd);

}  // namespace db
