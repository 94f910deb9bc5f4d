#pragma once
// The in-app purchase front-end: registers the seven consumable gem products,
// starts a purchase the store asks for, writes the service's prices into the
// store and credits each paid purchase. Crediting is its own job, not the
// store screen's: the gems are added and saved before the purchase is
// reported complete, so a purchase whose result arrives outside the lobby,
// or one redelivered by the ledger after a kill, is credited exactly once.
#include "engine/core/Singleton.h"
#include "engine/services/Purchases.h"

#include <array>
#include <string_view>

namespace eng {
class World;
}

class GameIAP : public eng::LazySingleton<GameIAP>, public eng::StoreListener {
public:
    static constexpr std::array<std::string_view, 7> kProductIDs{
        "com.halbrestin.murkvale.cash01", "com.halbrestin.murkvale.cash02", "com.halbrestin.murkvale.cash03",
        "com.halbrestin.murkvale.cash04", "com.halbrestin.murkvale.cash05", "com.halbrestin.murkvale.cash06",
        "com.halbrestin.murkvale.cash07"};
    static constexpr int kProductCount = static_cast<int>(kProductIDs.size());
    // The store names its stores as the purchase service does.
    static constexpr std::string_view kStores[] = {"android", "apple"};

    explicit GameIAP(eng::World& world);
    ~GameIAP() override;

    // The store calls it each time it opens.
    void Start() { InitializePurchasing(); }
    void InitializePurchasing();
    bool IsInitialized() const;

    // Each returns whether a purchase started; when none does, no result follows.
    bool OnBuyGem(int index);
    bool OnBuyCash01() { return BuyProductID(kProductIDs[0]); }
    bool OnBuyCash02() { return BuyProductID(kProductIDs[1]); }
    bool OnBuyCash03() { return BuyProductID(kProductIDs[2]); }
    bool OnBuyCash04() { return BuyProductID(kProductIDs[3]); }
    bool OnBuyCash05() { return BuyProductID(kProductIDs[4]); }
    bool OnBuyCash06() { return BuyProductID(kProductIDs[5]); }
    bool OnBuyCash07() { return BuyProductID(kProductIDs[6]); }
    bool BuyProductID(std::string_view productID);

    // Each available product's price goes to the gem package of its own id.
    void UpdateIAPInfo();
    void RestorePurchase();
    void Update() {}

    // Index 0..6 of a product id; -1 for any other id.
    static int ProductIndexOf(std::string_view productID);

    void OnInitialized(eng::Purchases& controller) override;
    void OnInitializeFailed(eng::InitializationFailureReason reason) override;
    eng::PurchaseProcessingResult ProcessPurchase(const eng::PurchaseEvent& e) override;
    void OnPurchaseFailed(const eng::Product& product, eng::PurchaseFailureReason reason) override;

    eng::Purchases* storeController = nullptr;
    eng::Purchases* extensionProvider = nullptr;
    int m_nCash = 0;
    int m_idxProduct = 0;

private:
    // Adds the gems of product index and saves them; false (nothing kept) when the save failed.
    bool Credit(int index);

    eng::World* m_world;
};
