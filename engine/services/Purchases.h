#pragma once
// In-app purchases: a store stand-in driven by the outcome script.
// The game builds a configuration of products, initialises with a listener,
// reads the products the store offers and starts purchases; answers reach the
// listener on a later frame. Purchases the listener has not completed are
// kept in a ledger file and delivered again at the next initialisation, so a
// kill between payment and crediting loses nothing. A ledger that does not
// read is moved aside ("<file>.corrupt-<UTC time>") with a log line, never
// written over, and the purchases that still read are kept.
#include "engine/services/ServiceScript.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;
class ServiceQueue;

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::map<std::string, std::string> storeIds;  // store name -> the id in that store
};

struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string isoCurrencyCode;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = false;
    ProductMetadata metadata;
    std::string transactionID;    // set on a purchased product
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
    UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

std::string_view ToString(InitializationFailureReason r);
std::string_view ToString(PurchaseFailureReason r);

struct PurchaseEvent {
    Product purchasedProduct;
};

class Purchases;

// Implemented by the game. It must outlive its registration (or the service).
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(Purchases& controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& e) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseConfig {
public:
    PurchaseConfig& AddProduct(std::string id, ProductType type, std::map<std::string, std::string> storeIds = {});
    const std::vector<ProductDefinition>& products() const { return m_products; }
private:
    std::vector<ProductDefinition> m_products;
};

// What the store side knows about a product (the catalogue of the settings).
struct CatalogueProduct {
    std::string id;
    bool consumable = true;
    std::map<std::string, std::string> storeIds;
    bool offered = true;        // the store knows it at all
    bool available = true;      // available to purchase
    std::string price;          // localized price text
    std::string title;
    std::string currency;
    int order = 0;              // the store's own listing order
};

class Purchases {
public:
    explicit Purchases(World& world);
    ~Purchases();

    // ---- the store side (settings, tests) ----
    const std::vector<CatalogueProduct>& catalogue() const { return m_catalogue; }
    void SetCatalogue(std::vector<CatalogueProduct> products);
    static std::vector<CatalogueProduct> DefaultCatalogue();
    std::string ledgerPath() const;
    // Unconsumed purchases as the ledger holds them: (transaction id, product id).
    std::vector<std::pair<std::string, std::string>> ledger();

    // ---- the game side ----
    void Initialize(StoreListener& listener, const PurchaseConfig& config);
    bool initialized() const { return m_initialized; }
    // Offered products in the store's order.
    const std::vector<Product>& all() const { return m_products; }
    // Null when the store does not offer it.
    const Product* WithID(std::string_view id) const;
    void InitiatePurchase(std::string_view productId);
    void InitiatePurchase(const Product& product) { InitiatePurchase(product.definition.id); }
    // Completes a purchase the listener left pending.
    void ConfirmPendingPurchase(const Product& product);
    // Delivers unconsumed purchases again, then calls done(success).
    void RestoreTransactions(std::function<void(bool)> done);
    // Detaches the listener (queued answers are then dropped).
    void ClearListener() { m_listener = nullptr; }

private:
    struct Entry {
        std::string transactionId;
        std::string productId;
    };
    void LoadLedger();
    void SaveLedger();
    bool Unconsumed(const std::string& transactionId) const;
    void DeliverUnconsumed();
    void Deliver(const Entry& e);
    Product ProductFor(std::string_view id) const;

    World& m_world;
    ServiceScript& m_script;
    ServiceQueue& m_queue;
    std::vector<CatalogueProduct> m_catalogue;
    StoreListener* m_listener = nullptr;
    bool m_initialized = false;
    std::vector<Product> m_products;

    bool m_ledgerLoaded = false;
    bool m_ledgerBroken = false;  // unreadable and could not be moved aside: never overwritten
    long m_nextTransaction = 1;
    std::vector<Entry> m_unconsumed;       // persisted
    std::vector<std::string> m_inDelivery; // transaction ids queued for the listener
    bool m_purchaseInFlight = false;
};

}  // namespace eng
