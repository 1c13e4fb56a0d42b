// Both sides as a run left them, compared with what the model expects, and
// the model brought up to the run, as tests/sync/model_check.py does it
// for the model test against real servers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/sync/merge_model.h"
#include "tests/sync/merge_world.h"

namespace mirvane::sync::test {

// The book's records and the server's cards, each found by its name.
struct Sides {
  explicit Sides(const World& world);

  Values book(const std::string& name) const;
  Values server(const std::string& name) const;

  std::map<std::string, FieldTexts> books;
  std::map<std::string, FieldTexts> servers;
  std::vector<std::string> doubled;  // names and UIDs held twice on a side
};

// What differs from the model, one text each.
std::vector<std::string> problems(const std::vector<Contact>& contacts, const Plan& plan,
                                  const Sides& sides);

// The contacts after the run: each as the model expects it, and those held
// back as the run left them.
std::vector<Contact> settled(const std::vector<Contact>& contacts, const Plan& plan,
                             const Sides& sides);

}  // namespace mirvane::sync::test
