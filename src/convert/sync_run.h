#pragma once
// A sync of a data directory with a vdir, on the disk: the data files held as a running
// Brindlow holds them from the read to the replace, the vdir's regular files read (nothing
// else is opened), the cards written and deleted, the data files replaced whole, keywords
// first, and the state written last. Stopped anywhere, it leaves what the next sync takes
// up to the same end: a card or record that went out before the state was written is found
// again as the same contact.
#include <string>

#include "convert/iso_codes.h"
#include "convert/sync_plan.h"
#include "data/data_dir.h"

namespace platform {
class Host;
}

namespace convert {

// Plans and (unless dryRun) carries out the sync of dir.dataPath with vdir.
SyncPlan SyncWithVdir(data::DataDir& dir, platform::Host& host, const std::string& vdir,
                      const SyncOptions& options, bool dryRun, IsoCodes& isoCodes);

}  // namespace convert
