#pragma once

namespace platform {

// Qt notes on the error output that a session's runtime folder is missing and that it made one
// up. A run from a plain terminal, cron or ssh has none, and neither program needs one: the note
// is passed over, every other message goes on as before. Call it before the application object.
void passOverMissingRuntimeFolder();

} // namespace platform
