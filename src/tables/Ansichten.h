// Texts of a table's rows read as views that stay valid for the table.
#pragma once

#include <deque>
#include <string_view>

#include "db/PSQL.h"
#include "platform/AnsiString.h"

// Texts of the rows read as views: into the rows for a text of ASCII alone (valid while the
// query holds these rows), else into a converted text kept here, which stays where it is
// as more are added.
class Ansichten {
 public:
  std::string_view operator()(const TFieldRef& f) {
    AnsiString platz;
    const std::string_view text = f.AsStringView(platz);
    if (platz.empty()) return text;
    return umgewandelt_.emplace_back(std::move(platz));
  }

 private:
  std::deque<AnsiString> umgewandelt_;
};
