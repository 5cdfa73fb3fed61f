#pragma once

#include <string>

namespace e2e {

// A copy of the browser build's site in a folder of its own under /tmp,
// removed again on destruction: a site to break (a file missing or
// damaged) or to publish anew without touching the build.
class SiteCopy {
 public:
  explicit SiteCopy(const std::string& siteFolder);
  ~SiteCopy();
  SiteCopy(const SiteCopy&) = delete;
  SiteCopy& operator=(const SiteCopy&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string PageFile() const { return folder_ + "/index.html"; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& contents) const;
  void Remove(const std::string& name) const;
  // Copies the site's files (not its subfolders) into its subfolder `name`:
  // a second site on the same server.
  void CopyInto(const std::string& name) const;
  // Versions the site again, as the build does after a change: a new
  // index.html and worker for the files as they now are. Throws if the
  // build's step fails. `subfolder`: the site in that subfolder instead.
  void Publish(const std::string& subfolder = "") const;

 private:
  std::string folder_;
};

}  // namespace e2e
