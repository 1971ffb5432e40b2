// Test backend: keeps the saved map in memory; two stores sharing one simulate a restart.
#pragma once
#include "platform/store/store_backend.h"

namespace tf {

class MemoryStoreBackend : public StoreBackend {
 public:
  LoadResult Load(ProgressMap& values) override;
  bool Save(const ProgressMap& values) override;

  const ProgressMap& Saved() const { return saved_; }
  int SaveCount() const { return saveCount_; }  // successful saves only
  int LoadCount() const { return loadCount_; }
  // While set, every save fails and leaves the saved map as it was.
  void SetFailSaves(bool fail) { failSaves_ = fail; }

 private:
  ProgressMap saved_;
  bool hasSaved_ = false;
  bool failSaves_ = false;
  int saveCount_ = 0;
  int loadCount_ = 0;
};

}  // namespace tf
