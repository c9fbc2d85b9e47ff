#pragma once

#include "uploadcontroller.h"
#include "workfolders.h"

#include <QUrl>

#include <memory>

// The upload client as both programs create it: the queue in the working folders'
// "pending_uploads", files "upload_queue.txt" and "rejected_packets.txt".

// The build's community server: https://HOST:8080/api/ (TARNGND_UPLOAD_HOST).
QUrl defaultUploadApiBase();

std::unique_ptr<UploadController>
createUploadController(const WorkFolders &folders, UploadNetworkSettings network = {},
                       const QUrl &apiBase = defaultUploadApiBase());

// The program's network settings: the certificate authorities named by the environment variable
// TARNGND_UPLOAD_CA_CERTS (PEM files separated by ":") are trusted besides the system's. A file
// that cannot be used is logged and left out.
UploadNetworkSettings uploadNetworkSettingsFromEnvironment();
