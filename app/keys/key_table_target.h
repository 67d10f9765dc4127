// Where a profile's key assignments take effect: the key filter, which takes the keys the profile
// assigns from the keyboard. An interface here, so that the profile session below the virtual
// keyboard's layer can hand the filter its table.
#pragma once

class ProfileStore;

class KeyTableTarget {
 public:
  // Takes the assignments of `profile` on `fn_layer` from the store as the table of keys it
  // filters; the number of keys in the table. Safe from any thread.
  virtual int Refresh(ProfileStore& store, int profile, int fn_layer) = 0;

 protected:
  ~KeyTableTarget() = default;
};
