/*
 * A single process-wide inbox, created on first call.
 */
#include "backup/SharedFileInbox.h"

SharedFileInbox& SharedFileInbox::instance() {
    static SharedFileInbox inbox;
    return inbox;
}
