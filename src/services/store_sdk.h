#pragma once

// What the shop needs from the platform's store to sell packs of coins for real money. The game ships a
// local stand-in (local_store.h) that takes no money; tests use fakes. The answer to a purchase
// arrives between frames, from the store's Poll, never inside Purchase.

#include <cstdint>
#include <functional>
#include <string>

namespace teatime {

// How a purchase in the store ended.
enum class StoreOutcome {
    bought,
    cancelled,
    failed,
};

// What the store is asked to sell, as the player sees it.
struct StoreProduct {
    // The store's identifier of the product.
    std::string id;
    // What the player gets, in words ("100 coins").
    std::string title;
    // The price as the store shows it.
    std::string price;
};

class store_sdk {
  public:
    virtual ~store_sdk() = default;
    // Starts buying `product`; `done` is called once, later, with the outcome. False, and `done` is
    // never called, when a purchase is already under way.
    virtual bool Purchase(const StoreProduct& product, std::function<void(StoreOutcome)> done) = 0;
    // Delivers the answer that is due; the owner calls it once per frame.
    virtual void Poll() {}
};

} // namespace teatime
