#pragma once

#include <QString>

namespace kvn {

// The per-user folder for the files the program writes (instance and configuration
// files, the automatic backup, user calibration): KVN7720_HOME when set, else the
// application-data location. Created when missing.
QString dataFolder();

// Joins the data folder with a file name as the program names it ("\KVN7720runtime.cfg"):
// a leading separator of either kind is dropped.
QString dataFile(const QString& name);

// The installed folder of read-only resources (help pages).
QString resourceFolder();

} // namespace kvn
