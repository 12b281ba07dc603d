#pragma once

#include <string>
#include <string_view>

// A request body of name=value pairs in application/x-www-form-urlencoded form, in the order
// they were added.
class FormBody {
  public:
    void add(std::string_view name, std::string_view value);
    const std::string& text() const { return text_; }

  private:
    void appendEncoded(std::string_view raw);

    std::string text_;
};
