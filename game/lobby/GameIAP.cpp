/*
 * Links the store screen to the purchase service. Initialization registers the products and hands
 * this object over as the listener; OnInitialized then stores the controller that buying, pricing
 * and restoring depend on. A purchase starts in BuyProductID, and its outcome arrives later, in
 * ProcessPurchase or OnPurchaseFailed. A product's position in kProductIDs ties the steps
 * together: it selects the price row, the gem pack and the acknowledgement sent to the store.
 */
#include "game/lobby/GameIAP.h"

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/World.h"
#include "engine/input/Platform.h"
#include "game/core/GameData.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/StoreManagerS.h"

#include <exception>
#include <map>
#include <string>

GameIAP::GameIAP(eng::World& world) : m_world(&world) {}

GameIAP::~GameIAP() {
    // The service may outlive this listener in the world's teardown.
    if (auto* purchases = m_world->FindService<eng::Purchases>()) purchases->ClearListener();
}

// The position found here is also the store's row and, plus one, the gem pool entry, so reordering
// kProductIDs would change the price row and the gems of a product.
int GameIAP::ProductIndexOf(std::string_view productID) {
    for (int i = 0; i < kProductCount; ++i)
        if (kProductIDs[static_cast<std::size_t>(i)] == productID) return i;
    return -1;
}

// Both pointers are set together in OnInitialized, so until that callback this is false without
// asking the service.
bool GameIAP::IsInitialized() const { return storeController && extensionProvider && storeController->initialized(); }

void GameIAP::InitializePurchasing() {
    // The store calls this on each opening; once setup has succeeded, the products must not be
    // registered again.
    if (IsInitialized()) return;
    eng::PurchaseConfig config;
    for (std::string_view id : kProductIDs) {
        // The product goes by the same id in both stores, so each store name maps to that one id.
        std::map<std::string, std::string> storeIds;
        for (std::string_view store : kStores) storeIds.emplace(store, id);
        config.AddProduct(std::string(id), eng::ProductType::Consumable, std::move(storeIds));
    }
    m_world->Service<eng::Purchases>().Initialize(*this, config);
}

void GameIAP::OnInitialized(eng::Purchases& controller) {
    eng::Log("OnInitialized: PASS");
    storeController = &controller;
    extensionProvider = &controller;
    // Prices can be written from here on, since UpdateIAPInfo returns early without a controller.
    UpdateIAPInfo();
}

void GameIAP::OnInitializeFailed(eng::InitializationFailureReason reason) {
    eng::Log("OnInitializeFailed InitializationFailureReason:" + std::string(eng::ToString(reason)));
}

// Needs both the controller and an existing store screen. If either is missing nothing is written
// or remembered, so prices appear only after a call made when both exist.
void GameIAP::UpdateIAPInfo() {
    if (!storeController) return;
    StoreManagerS* store = StoreManagerS::inst();
    if (!store) return;
    for (const eng::Product& product : storeController->all()) {
        if (!product.availableToPurchase) continue;
        // By id: the service's order and which products it offers are its own.
        const int index = ProductIndexOf(product.definition.id);
        if (index < 0) {
            eng::LogWarning("UpdateIAPInfo: unknown product " + product.definition.id + "; no price shown");
            continue;
        }
        store->UpdatePriceByIndex(index, product.metadata.localizedPriceString);
    }
}

// Maps the store's row, counted from 0, to its product: 0 buys cash01 and 6 buys cash07. Any other
// row starts nothing and returns false.
bool GameIAP::OnBuyGem(int index) {
    eng::Log("OnBuyGem = " + std::to_string(index));
    switch (index) {
        case 0: return OnBuyCash01();
        case 1: return OnBuyCash02();
        case 2: return OnBuyCash03();
        case 3: return OnBuyCash04();
        case 4: return OnBuyCash05();
        case 5: return OnBuyCash06();
        case 6: return OnBuyCash07();
        default: return false;
    }
}

// True means only that the request was handed to the service; no gems are added here. A standard
// exception thrown on the way is logged and becomes false, so the caller sees one kind of failure.
bool GameIAP::BuyProductID(std::string_view productID) {
    try {
        if (!IsInitialized()) {
            eng::Log("BuyProductID FAIL. Not initialized.");
            return false;
        }
        const eng::Product* product = storeController->WithID(productID);
        if (!product || !product->availableToPurchase) {
            eng::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
            return false;
        }
        eng::Log("Purchasing product asychronously: '" + product->definition.id + "'");
        storeController->InitiatePurchase(*product);
        return true;
    } catch (const std::exception& e) {
        eng::LogError("BuyProductID: FAIL. Exception during purchase. " + std::string(e.what()));
        return false;
    }
}

bool GameIAP::Credit(int index) {
    // Products count from 0 while the gem pool is asked with index + 1: cash01 (0) reads entry 1
    // and cash07 (6) reads entry 7.
    const GameData::StoreNode* pack = GameData::inst().GetStoreGemPoolByIndex(index + 1);
    if (!pack) return false;
    auto& user = UserDataS::inst();
    // Kept for the rollback below: with 100 gems and a pack of 50, a failed save puts the 150 back
    // to 100.
    const int before = user.GetPropertyByIndex(UserDataS::GEM);
    user.SetPropertyByIndex(UserDataS::GEM, eng::SaturatingAdd(before, pack->cost));
    auto& save = UserSaveDataS::inst();
    if (save.SaveGrouped([&save] { save.SaveUserGoods(); })) return true;
    // Not stored: the ledger keeps the purchase and delivers it again, so
    // the gems must not stay in memory (a later save would store them twice).
    user.SetPropertyByIndex(UserDataS::GEM, before);
    return false;
}

// Complete is returned only after Credit has returned true; an unknown product and a failed save
// both return Pending.
eng::PurchaseProcessingResult GameIAP::ProcessPurchase(const eng::PurchaseEvent& e) {
    const std::string& id = e.purchasedProduct.definition.id;
    eng::Log("ProcessPurchase: PASS. Product: '" + id + "'");
    const int index = ProductIndexOf(id);
    if (index < 0) {
        // Nothing to credit it with; it stays in the ledger rather than being consumed unpaid.
        eng::LogError("ProcessPurchase: unknown product '" + id + "' (transaction " +
                      e.purchasedProduct.transactionID + "); nothing credited");
        return eng::PurchaseProcessingResult::Pending;
    }
    // Set before crediting, so it names the last recognised product even when its gems could not
    // be saved.
    m_idxProduct = index;
    if (!Credit(index)) {
        eng::LogError("ProcessPurchase: the gems of '" + id + "' could not be saved; the purchase stays pending");
        return eng::PurchaseProcessingResult::Pending;
    }
    // The store screen, when open, shows the gems it already has.
    if (StoreManagerS* store = StoreManagerS::inst()) store->OnIAPSuccessACK(m_idxProduct);
    // The result does not depend on the store screen: without one the acknowledgement is skipped
    // and the purchase still completes.
    return eng::PurchaseProcessingResult::Complete;
}

// Gems are added only in ProcessPurchase, so there is nothing to take back here; the store, if it
// exists, is just told.
void GameIAP::OnPurchaseFailed(const eng::Product& product, eng::PurchaseFailureReason reason) {
    eng::Log("OnPurchaseFailed: FAIL. Product: '" + product.definition.id +
             "', PurchaseFailureReason: " + std::string(eng::ToString(reason)));
    if (StoreManagerS* store = StoreManagerS::inst()) store->OnIAPFailedACK();
}

void GameIAP::RestorePurchase() {
    if (!IsInitialized()) {
        eng::Log("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!m_world->Service<eng::Platform>().isIPhone()) {
        eng::Log("RestorePurchases FAIL. Not supported on this platform.");
        return;
    }
    eng::Log("RestorePurchases started ...");
    // The callback ignores its result, so the outcome of the restore itself is neither logged nor
    // shown.
    extensionProvider->RestoreTransactions([](bool) {});
}
