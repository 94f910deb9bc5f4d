#include "engine/services/Purchases.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/ServiceQueue.h"

#include <algorithm>

namespace eng {

namespace {
constexpr std::string_view kService = "purchases";

const std::pair<std::string_view, PurchaseFailureReason> kPurchaseReasons[] = {
    {"PurchasingUnavailable", PurchaseFailureReason::PurchasingUnavailable},
    {"ExistingPurchasePending", PurchaseFailureReason::ExistingPurchasePending},
    {"ProductUnavailable", PurchaseFailureReason::ProductUnavailable},
    {"SignatureInvalid", PurchaseFailureReason::SignatureInvalid},
    {"UserCancelled", PurchaseFailureReason::UserCancelled},
    {"PaymentDeclined", PurchaseFailureReason::PaymentDeclined},
    {"DuplicateTransaction", PurchaseFailureReason::DuplicateTransaction},
    {"Unknown", PurchaseFailureReason::Unknown},
};
const std::pair<std::string_view, InitializationFailureReason> kInitReasons[] = {
    {"PurchasingUnavailable", InitializationFailureReason::PurchasingUnavailable},
    {"NoProductsAvailable", InitializationFailureReason::NoProductsAvailable},
    {"AppNotKnown", InitializationFailureReason::AppNotKnown},
};

template <class E, std::size_t N>
E ParseReason(const std::pair<std::string_view, E> (&table)[N], std::string_view text, E fallback) {
    for (const auto& [name, value] : table)
        if (name == text) return value;
    return fallback;
}

std::vector<CatalogueProduct> CatalogueFrom(const nlohmann::json& list) {
    std::vector<CatalogueProduct> out;
    int index = 0;
    for (const auto& j : list) {
        if (!j.is_object() || !j.contains("id") || !j["id"].is_string()) continue;
        CatalogueProduct p;
        p.id = j["id"].get<std::string>();
        p.consumable = JsonBool(j, "consumable", true);
        p.offered = JsonBool(j, "offered", true);
        p.available = JsonBool(j, "available", true);
        p.price = JsonText(j, "price");
        p.title = JsonText(j, "title");
        p.currency = JsonText(j, "currency");
        p.order = JsonInt(j, "order", index);
        if (auto s = j.find("storeIds"); s != j.end() && s->is_object())
            for (auto it = s->begin(); it != s->end(); ++it)
                if (it->is_string()) p.storeIds[it.key()] = it->get<std::string>();
        out.push_back(std::move(p));
        ++index;
    }
    return out;
}
}  // namespace

std::string_view ToString(PurchaseFailureReason r) {
    for (const auto& [name, value] : kPurchaseReasons)
        if (value == r) return name;
    return "Unknown";
}
std::string_view ToString(InitializationFailureReason r) {
    for (const auto& [name, value] : kInitReasons)
        if (value == r) return name;
    return "PurchasingUnavailable";
}

PurchaseConfig& PurchaseConfig::AddProduct(std::string id, ProductType type, std::map<std::string, std::string> storeIds) {
    m_products.push_back(ProductDefinition{std::move(id), type, std::move(storeIds)});
    return *this;
}

std::vector<CatalogueProduct> Purchases::DefaultCatalogue() {
    static constexpr const char* kPrices[] = {"₩1,200", "₩2,000", "₩3,900", "₩7,500", "₩11,000", "₩18,000", "₩33,000"};
    std::vector<CatalogueProduct> out;
    for (int i = 0; i < 7; ++i) {
        CatalogueProduct p;
        p.id = "com.halbrestin.murkvale.cash0" + std::to_string(i + 1);
        p.price = kPrices[i];
        p.currency = "KRW";
        p.order = i;
        out.push_back(std::move(p));
    }
    return out;
}

Purchases::Purchases(World& world)
    : m_world(world), m_script(world.Service<ServiceScript>()), m_queue(world.Service<ServiceQueue>()) {
    const nlohmann::json& settings = m_script.Settings(kService);
    auto it = settings.find("products");
    SetCatalogue(it != settings.end() && it->is_array() ? CatalogueFrom(*it) : DefaultCatalogue());
}

Purchases::~Purchases() = default;

void Purchases::SetCatalogue(std::vector<CatalogueProduct> products) {
    m_catalogue = std::move(products);
    std::stable_sort(m_catalogue.begin(), m_catalogue.end(),
                     [](const CatalogueProduct& a, const CatalogueProduct& b) { return a.order < b.order; });
}

std::string Purchases::ledgerPath() const {
    const nlohmann::json& settings = m_script.Settings(kService);
    std::string file = JsonText(settings, "ledgerFile", "purchases.json");
    // The ledger lives in the storage folder; a setting names a file, not a path.
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") file = "purchases.json";
    return m_script.storageDir() + "/" + file;
}

void Purchases::LoadLedger() {
    if (m_ledgerLoaded) return;
    m_ledgerLoaded = true;
    nlohmann::json doc;
    if (!ReadJsonFile(ledgerPath(), doc) || !doc.is_object()) return;
    m_nextTransaction = std::max<long>(1, static_cast<long>(JsonInt64(doc, "nextTransaction", 1)));
    if (auto u = doc.find("unconsumed"); u != doc.end() && u->is_array())
        for (const auto& e : *u)
            if (const std::string t = JsonText(e, "transactionId"), p = JsonText(e, "productId"); !t.empty() && !p.empty())
                m_unconsumed.push_back(Entry{t, p});
    // Never hand out an id the ledger already holds, whatever its counter says.
    for (const Entry& e : m_unconsumed)
        if (e.transactionId.size() > 1 && e.transactionId[0] == 'T' &&
            e.transactionId.find_first_not_of("0123456789", 1) == std::string::npos && e.transactionId.size() < 18)
            m_nextTransaction = std::max(m_nextTransaction, std::stol(e.transactionId.substr(1)) + 1);
}

void Purchases::SaveLedger() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : m_unconsumed) list.push_back({{"transactionId", e.transactionId}, {"productId", e.productId}});
    if (!WriteJsonFileAtomic(ledgerPath(), {{"nextTransaction", m_nextTransaction}, {"unconsumed", list}}))
        LogError("Purchases: cannot write the purchase ledger " + ledgerPath());
}

std::vector<std::pair<std::string, std::string>> Purchases::ledger() {
    LoadLedger();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : m_unconsumed) out.emplace_back(e.transactionId, e.productId);
    return out;
}

const Product* Purchases::WithID(std::string_view id) const {
    for (const auto& p : m_products)
        if (p.definition.id == id) return &p;
    return nullptr;
}

Product Purchases::ProductFor(std::string_view id) const {
    if (const Product* p = WithID(id)) return *p;
    // A product the configuration never named (a foreign id in a purchase).
    Product p;
    p.definition.id = id;
    return p;
}

void Purchases::Initialize(StoreListener& listener, const PurchaseConfig& config) {
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& d : config.products()) ids.push_back(d.id);
    m_script.Record(kService, "initialize", {{"products", ids}});
    m_listener = &listener;
    LoadLedger();

    const Outcome o = m_script.Next(kService, "initialize", "success");
    if (o.none()) return;
    if (!o.is("success")) {
        const auto reason = ParseReason(kInitReasons, o.Text("reason"), InitializationFailureReason::PurchasingUnavailable);
        m_queue.Post([this, reason] { if (m_listener) m_listener->OnInitializeFailed(reason); }, o.delay);
        return;
    }
    // The offered products are those of the configuration the store knows, in the store's order.
    std::vector<Product> products;
    for (const auto& c : m_catalogue) {
        if (!c.offered) continue;
        auto d = std::find_if(config.products().begin(), config.products().end(),
                              [&](const ProductDefinition& x) { return x.id == c.id; });
        if (d == config.products().end()) continue;
        Product p;
        p.definition = *d;
        p.availableToPurchase = c.available;
        p.metadata = ProductMetadata{c.price, c.title, c.currency};
        products.push_back(std::move(p));
    }
    m_queue.Post([this, products = std::move(products)]() mutable {
        if (!m_listener) return;
        if (products.empty()) {
            m_listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        m_products = std::move(products);
        m_initialized = true;
        m_listener->OnInitialized(*this);
        // Purchases paid for but never completed come back now.
        for (const Entry& e : std::vector<Entry>(m_unconsumed)) {
            if (std::find(m_inDelivery.begin(), m_inDelivery.end(), e.transactionId) != m_inDelivery.end()) continue;
            Deliver(e);
        }
    }, o.delay);
}

void Purchases::Deliver(const Entry& e) {
    if (!m_listener) return;
    PurchaseEvent ev{ProductFor(e.productId)};
    ev.purchasedProduct.transactionID = e.transactionId;
    const PurchaseProcessingResult r = m_listener->ProcessPurchase(ev);
    if (r == PurchaseProcessingResult::Complete) {
        std::erase_if(m_unconsumed, [&](const Entry& x) { return x.transactionId == e.transactionId; });
        SaveLedger();
    }
}

void Purchases::InitiatePurchase(std::string_view productId) {
    m_script.Record(kService, "purchase", {{"productId", productId}});
    if (!m_initialized || !m_listener) {
        LogWarning("Purchases: purchase requested before initialisation");
        return;
    }
    const Product* product = WithID(productId);
    auto fail = [this](Product p, PurchaseFailureReason reason, int delay) {
        m_queue.Post([this, p = std::move(p), reason] { if (m_listener) m_listener->OnPurchaseFailed(p, reason); }, delay);
    };
    if (!product || !product->availableToPurchase) {
        fail(ProductFor(productId), PurchaseFailureReason::ProductUnavailable, 1);
        return;
    }
    if (m_purchaseInFlight) {
        fail(*product, PurchaseFailureReason::ExistingPurchasePending, 1);
        return;
    }
    const Outcome o = m_script.Next(kService, "purchase", "success");
    if (o.none()) return;
    if (!o.is("success")) {
        fail(*product, ParseReason(kPurchaseReasons, o.Text("reason", "Unknown"), PurchaseFailureReason::Unknown), o.delay);
        return;
    }
    // The store has taken the payment: write it down before anything can be lost.
    Entry e{"T" + std::to_string(m_nextTransaction++), o.Text("productId", productId)};
    m_unconsumed.push_back(e);
    SaveLedger();
    m_inDelivery.push_back(e.transactionId);
    m_purchaseInFlight = true;
    m_queue.Post([this, e] {
        m_purchaseInFlight = false;
        std::erase(m_inDelivery, e.transactionId);
        if (std::none_of(m_unconsumed.begin(), m_unconsumed.end(),
                         [&](const Entry& x) { return x.transactionId == e.transactionId; }))
            return;
        Deliver(e);
    }, o.delay);
}

void Purchases::ConfirmPendingPurchase(const Product& product) {
    m_script.Record(kService, "confirmPending", {{"productId", product.definition.id}, {"transactionId", product.transactionID}});
    const auto n = std::erase_if(m_unconsumed, [&](const Entry& x) {
        return x.transactionId == product.transactionID &&
               std::find(m_inDelivery.begin(), m_inDelivery.end(), x.transactionId) == m_inDelivery.end();
    });
    if (n > 0) SaveLedger();
}

void Purchases::RestoreTransactions(std::function<void(bool)> done) {
    m_script.Record(kService, "restore");
    const Outcome o = m_script.Next(kService, "restore", "success");
    if (o.none()) return;
    const bool ok = o.is("success") && m_initialized;
    m_queue.Post([this, ok, done = std::move(done)] {
        if (ok) {
            for (const Entry& e : std::vector<Entry>(m_unconsumed)) {
                if (std::find(m_inDelivery.begin(), m_inDelivery.end(), e.transactionId) != m_inDelivery.end()) continue;
                Deliver(e);
            }
        }
        if (done) done(ok);
    }, o.delay);
}

}  // namespace eng
