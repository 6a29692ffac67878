#pragma once
#include <string>

#include "details/details_view.h"

namespace pzr::test {

// Counts the pages the core hands to the details tab.
struct CountingDetailsView : DetailsView {
    int& pages;
    explicit CountingDetailsView(int& counter) : pages(counter) {}
    void showPost(const std::string&) override { ++pages; }
    void hidePost() override {}
};

}  // namespace pzr::test
