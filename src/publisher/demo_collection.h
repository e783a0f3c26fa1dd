#pragma once
// A small collection to try the installer on, made from sample snippets: a folder of topic folders
// (as for a distribution packet) becomes one topic packet per folder.
#include <string>

namespace zemp {

// Makes the collection in out_dir (host paths; made when missing). Each topic folder of
// samples_dir becomes its topic packet, titled by the first line of the folder's ".title" file
// (the default title without one) and compressed when the folder holds a file ".compress". A
// "NEWFOR.290" in samples_dir is copied too. Files of the same names are replaced. On failure
// error says what went wrong.
bool MakeDemoCollection(const std::string& samples_dir, const std::string& out_dir,
                        std::string& error);

}  // namespace zemp
