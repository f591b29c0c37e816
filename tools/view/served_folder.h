// The folder `vorrel view` runs in: the only place where the page may write. A name from
// the page is a relative path without control bytes, whose folders, once every link in
// them is followed, are still inside; its file is not itself a link.
#ifndef VORREL_VIEW_SERVED_FOLDER_H
#define VORREL_VIEW_SERVED_FOLDER_H

#include <filesystem>
#include <string>

namespace vorrel::view {

class ServedFolder {
public:
    // The working folder, resolved now: a later change of it moves nothing.
    ServedFolder();

    // Where to write the name given in the request's field; RequestError naming both
    // when the name could end anywhere else.
    std::filesystem::path Resolve(const std::string& field, const std::string& name) const;
    // The same check of one more file in a folder Resolve gave (a frame of a pattern).
    void CheckFile(const std::string& field, const std::filesystem::path& file) const;

private:
    std::filesystem::path m_root;
};

}  // namespace vorrel::view

#endif
