#pragma once

#include <QString>

// Where `tarngnd-cli upload` takes the password from, never the command line: the first line of
// passwordFile when one is named, else the environment variable TARNGND_PASSWORD, else a line typed
// on the terminal with echo off. False, with the reason in *error, when none of them gives one.
bool readPassword(const QString &passwordFile, const QString &prompt, QString *password,
                  QString *error);
