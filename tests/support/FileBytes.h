// Whole files as byte strings, for fixtures and for checking what was written.
#pragma once

#include <filesystem>
#include <map>
#include <string>

void WriteFileBytes(const std::string& FileName, const std::string& Bytes);
std::string ReadFileBytes(const std::string& FileName);

// The regular files below Folder and their contents, by path relative to it
// with "/" between folders (UTF-8); none when Folder does not exist. Links
// are neither followed nor counted, so what lies outside stays out.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& Folder);
