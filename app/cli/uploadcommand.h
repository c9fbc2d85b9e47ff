#pragma once

#include <QString>

class QStringList;

// `tarngnd-cli upload [--api URL] --user NAME [--password-file FILE] [--ca-cert FILE]
// [--workdir DIR]`: the program's upload client without its window. It merges the queue files in
// DIR/pending_uploads, logs in and uploads until the queue is empty. arguments are those after
// "upload". Returns 0 when the queue is empty, 1 when the upload failed (the queue stays on disk)
// or the password, the CA file or the folder could not be read, 2 for a usage error.
int runUploadCommand(const QStringList &arguments);

// The command's part of the tool's help.
QString uploadUsageText();
