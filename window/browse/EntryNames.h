// Archive text (Windows-1252) as the window shows it.
#pragma once

#include "ArchiveText.h"

#include <QString>
#include <string_view>

// Names and paths of the archive (Windows-1252 bytes) as text.
QString Decoded(std::string_view Bytes);
QString Decoded(const TArchivePath& Path);
