#pragma once
// Keeps a step of a change whole across a power cut where one of its writes covers more than one
// page (4 KB) of the table file, as a change to a block of 4 KB or more does: the disk may then
// land some pages of the write and not others. Before such a step, the bytes it replaces go into
// a rollback file beside the table (the table's file name followed by ".rollback"), synced
// before the step writes anything; once the step is synced the rollback file is emptied. A
// rollback file that still holds a step when the table is next opened or changed is played
// back: the table gets back the bytes it had before that step, which is the state after the
// step before it. Writes within one page, as every change of a table with 1 or 2 KB blocks
// makes, need none of this.
#include "rtl/String.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace db {

using FileWriteList = std::vector<std::pair<qsizetype, QByteArray>>;  // offset, bytes

class RollbackFile {
public:
    RollbackFile() = default;
    ~RollbackFile();
    RollbackFile(const RollbackFile&) = delete;
    RollbackFile& operator=(const RollbackFile&) = delete;

    void SetTable(const String& tablePath);
    // A rollback file with content lies beside the table: a step may have to be played back.
    bool Pending() const;
    // Before a step's writes to `tableFd`: when one of them covers more than one page of what the
    // file holds now, keeps what the step replaces (and what it writes, to know the step again)
    // in the rollback file and syncs it. Returns 0 or the error number.
    int Keep(int tableFd, const FileWriteList& writes);
    // After the step is synced: the rollback file no longer holds it (emptied and synced).
    int Release();
    // The rollback file may hold a step: it is played back before the next step is written.
    bool Holding() const { return held_; }
    // Plays back a step that a rollback file holds and that the table still shows whole or in
    // part: the old bytes are written and synced, then the rollback file is emptied. A rollback
    // file cut short (the step never began) or one that the table no longer fits (another program
    // changed it since) is dropped. `played` tells whether the table changed.
    int PlayBack(int tableFd, bool& played);
    // Ends a change: the rollback file goes unless it still holds a step.
    void Close();

private:
    int OpenFile(bool create);

    String path_;
    int fd_ = -1;
    bool held_ = false;  // the rollback file may hold a step
};

}  // namespace db
