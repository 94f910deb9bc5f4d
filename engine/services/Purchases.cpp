/*
 * Plays the store for the game: Initialize matches the configuration with the catalogue,
 * InitiatePurchase writes a paid entry to the ledger and queues its delivery, and Deliver hands it
 * to the listener. An entry stays in m_unconsumed until ProcessPurchase returns Complete or
 * ConfirmPendingPurchase names it, and each removal rewrites the file. m_inDelivery marks entries
 * whose first delivery is still queued, so that a restore or a confirmation leaves them alone.
 * Initialize has to come first, because it sets the listener and its queued answer fills the
 * product list.
 */
#include "engine/services/Purchases.h"

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/World.h"
#include "engine/services/ServiceQueue.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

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

// The match is exact and case-sensitive: "userCancelled" is not "UserCancelled" and yields the
// fallback.
template <class E, std::size_t N>
E ParseReason(const std::pair<std::string_view, E> (&table)[N], std::string_view text, E fallback) {
    for (const auto& [name, value] : table)
        if (name == text) return value;
    return fallback;
}

// Transaction numbers stay far from the end of their type, whatever a ledger says.
constexpr long kMaxTransaction = 1'000'000'000'000'000L;

// The format has no colons or slashes, so the result can be part of a file name.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Reads what it can of a ledger that does not parse (a write cut short):
// the counter and every entry that was complete before the damage.
class LedgerSalvage : public nlohmann::json_sax<nlohmann::json> {
public:
    std::int64_t next = 1;
    std::vector<std::pair<std::string, std::string>> entries;  // (transaction, product)

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t v) override { return Number(v); }
    // The parser reports integers without a minus sign here, so an ordinary counter takes this
    // path. Values above INT64_MAX are capped before the cast, which would otherwise turn them
    // negative.
    bool number_unsigned(number_unsigned_t v) override {
        return Number(static_cast<std::int64_t>(std::min<number_unsigned_t>(v, INT64_MAX)));
    }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& v) override {
        if (InEntry() && m_key == "transactionId") m_transaction = v;
        if (InEntry() && m_key == "productId") m_product = v;
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool key(string_t& k) override {
        m_key = k;
        return true;
    }
    bool start_object(std::size_t) override {
        // Depth counts objects and arrays together: the root object is 1, the list 2 and an entry
        // 3. Clearing here keeps fields of an earlier object out of the new entry.
        if (++m_depth == 3) m_transaction.clear(), m_product.clear();
        return true;
    }
    bool end_object() override {
        if (InEntry()) Keep();
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        // Only an array directly under the root can open the list, and the last key read tells
        // which one it is.
        if (++m_depth == 2) m_inList = m_key == "unconsumed";
        return true;
    }
    bool end_array() override {
        // Compares the depth before the decrement, so only the end of the list itself clears the
        // flag, not that of an array nested in an entry.
        if (m_depth-- == 2) m_inList = false;
        return true;
    }
    // The write stopped here: an entry whose two fields made it counts.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        // A string cut off in the middle never reaches string(), so its field is still empty and
        // Keep drops the entry instead of storing half an id.
        if (InEntry()) Keep();
        return false;
    }

private:
    bool InEntry() const { return m_depth == 3 && m_inList; }
    // Needs both fields, and empties them afterwards so that the same pair cannot be added twice.
    void Keep() {
        if (!m_transaction.empty() && !m_product.empty()) entries.emplace_back(m_transaction, m_product);
        m_transaction.clear();
        m_product.clear();
    }
    // The depth check takes the counter from the root object only; a key of the same name inside
    // an entry is ignored.
    bool Number(std::int64_t v) {
        if (m_depth == 1 && m_key == "nextTransaction") next = v;
        return true;
    }
    int m_depth = 0;
    bool m_inList = false;
    std::string m_key, m_transaction, m_product;
};

// Elements without a string id are skipped and do not advance the index, which is the default
// order. In a list of a valid, an invalid and another valid product, the last one gets order 1,
// not 2.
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

// Searches the same table that ParseReason reads, so names in scripts and names in output stay in
// step.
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

// Ids end in 01 to 07, as the suffix is i + 1 after a fixed zero. The loop bound has to match the
// length of the price array. Titles stay empty and the flags keep their defaults: consumable,
// offered and available.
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
    // An empty "products" array gives an empty catalogue; the default applies only when the
    // setting is absent or not an array. The ledger is not read here but on first need.
    const nlohmann::json& settings = m_script.Settings(kService);
    auto it = settings.find("products");
    SetCatalogue(it != settings.end() && it->is_array() ? CatalogueFrom(*it) : DefaultCatalogue());
}

Purchases::~Purchases() = default;

void Purchases::SetCatalogue(std::vector<CatalogueProduct> products) {
    m_catalogue = std::move(products);
    // A stable sort keeps products with equal order in the sequence they were given.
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

// Reads the file at most once per object; from then on m_unconsumed is the working copy and the
// file is only written. A missing file leaves the counter at 1 and the list empty.
void Purchases::LoadLedger() {
    if (m_ledgerLoaded) return;
    m_ledgerLoaded = true;
    const std::string path = ledgerPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::int64_t next = 1;
    std::vector<std::pair<std::string, std::string>> read;
    nlohmann::json doc;
    if (ReadJsonFile(path, doc) && doc.is_object()) {
        next = JsonInt64(doc, "nextTransaction", 1);
        if (auto u = doc.find("unconsumed"); u != doc.end() && u->is_array())
            for (const auto& e : *u)
                if (std::string t = JsonText(e, "transactionId"), p = JsonText(e, "productId"); !t.empty() && !p.empty())
                    read.emplace_back(std::move(t), std::move(p));
    } else {
        // Paid purchases may be in there: the file goes aside, never under a
        // new ledger, and what still reads is kept.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        LedgerSalvage salvage;
        nlohmann::json::sax_parse(text.str(), &salvage);
        next = salvage.next;
        read = std::move(salvage.entries);
        const std::string aside = path + ".corrupt-" + UtcStamp();
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            LogError("Purchases: the purchase ledger " + path + " cannot be read nor moved aside (" + ec.message() +
                     "); purchases are not recorded until it is fixed");
            // From here SaveLedger does nothing, so the file stays as it is. The early return also
            // leaves the counter and m_unconsumed at their initial values.
            m_ledgerBroken = true;
            return;
        }
        LogError("Purchases: the purchase ledger " + path + " could not be read; moved it to " + aside + " and kept " +
                 std::to_string(read.size()) + " purchases from it");
    }
    m_nextTransaction = ClampCounter(next, 1L, kMaxTransaction);
    std::set<std::string> seen;
    for (auto& [t, p] : read) {
        // A transaction is delivered once, however often the file lists it.
        if (!seen.insert(t).second) {
            LogWarning("Purchases: transaction " + t + " is listed twice in the ledger; kept once");
            continue;
        }
        m_unconsumed.push_back(Entry{t, p});
    }
    // Never hand out an id the ledger already holds, whatever its counter says.
    for (const Entry& e : m_unconsumed) {
        // Only ids of the form T plus digits count. With a counter of 5 and a listed T7, n is 7
        // and the counter becomes 8. "T12x" fails the ptr == end test, "T-3" fails n >= 0, and a
        // number too large for long sets err.
        if (e.transactionId.size() < 2 || e.transactionId[0] != 'T') continue;
        long n = 0;
        const char* end = e.transactionId.data() + e.transactionId.size();
        const auto [ptr, err] = std::from_chars(e.transactionId.data() + 1, end, n);
        if (err == std::errc() && ptr == end && n >= 0)
            m_nextTransaction = std::max(m_nextTransaction, std::min(SaturatingAdd(n, 1L), kMaxTransaction));
    }
    // After a normal read the file still exists and nothing is written; the path is free only when
    // the unreadable file has just been renamed.
    if (!std::filesystem::exists(path, ec)) SaveLedger();  // what was kept is on disk again
}

// Writes the counter and the whole list each time. A failed write is only logged: the entries stay
// in memory, and the next save tries again with all of them.
void Purchases::SaveLedger() {
    if (m_ledgerBroken) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : m_unconsumed) list.push_back({{"transactionId", e.transactionId}, {"productId", e.productId}});
    if (!WriteJsonFileAtomic(ledgerPath(), {{"nextTransaction", m_nextTransaction}, {"unconsumed", list}}))
        LogError("Purchases: cannot write the purchase ledger " + ledgerPath());
}

// Loads on demand, so the list can be read before Initialize.
std::vector<std::pair<std::string, std::string>> Purchases::ledger() {
    LoadLedger();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : m_unconsumed) out.emplace_back(e.transactionId, e.productId);
    return out;
}

// The pointer refers into m_products and dangles once a later successful Initialize replaces that
// vector. Before the first successful answer the list is empty and the result is null.
const Product* Purchases::WithID(std::string_view id) const {
    for (const auto& p : m_products)
        if (p.definition.id == id) return &p;
    return nullptr;
}

// Returns a copy, so a caller can set the transaction id without changing the offered product.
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
    // The listener is set at once, but the products and m_initialized change only when the queued
    // answer runs.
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
    // Walking the catalogue rather than the configuration gives the store's order. If the
    // configuration names an id twice, its first definition is used.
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
        // Products and flag are set before the callback, so the listener can look up products and
        // start a purchase from within OnInitialized.
        m_products = std::move(products);
        m_initialized = true;
        m_listener->OnInitialized(*this);
        // Purchases paid for but never completed come back now.
        DeliverUnconsumed();
    }, o.delay);
}

bool Purchases::Unconsumed(const std::string& transactionId) const {
    return std::any_of(m_unconsumed.begin(), m_unconsumed.end(),
                       [&](const Entry& x) { return x.transactionId == transactionId; });
}

void Purchases::DeliverUnconsumed() {
    // Loops over a copy, since Deliver erases completed entries from m_unconsumed.
    for (const Entry& e : std::vector<Entry>(m_unconsumed)) {
        // The listener may have completed it during an earlier delivery of this loop.
        if (!Unconsumed(e.transactionId)) continue;
        // A purchase still in the queue brings its own delivery; without this skip, a restore that
        // runs first would hand it to the listener twice.
        if (std::find(m_inDelivery.begin(), m_inDelivery.end(), e.transactionId) != m_inDelivery.end()) continue;
        Deliver(e);
    }
}

// A Pending result leaves the entry in the ledger, to come back at the next restore or
// initialisation. The entry passed in must not be an element of m_unconsumed, because erase_if
// moves elements while it still compares with e; the callers pass copies.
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
    // Takes the product by value, because m_products may have been replaced by the time the queued
    // call runs.
    auto fail = [this](Product p, PurchaseFailureReason reason, int delay) {
        m_queue.Post([this, p = std::move(p), reason] { if (m_listener) m_listener->OnPurchaseFailed(p, reason); }, delay);
    };
    // An unknown or unavailable product is reported before a pending purchase is, and the script
    // is asked for an outcome only after both checks.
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
    Entry e{"T" + std::to_string(m_nextTransaction), o.Text("productId", productId)};
    // Advanced before the save, so that entry and counter reach the file together: a counter of 4
    // gives T4 and stores 5, and a restart does not hand out T4 again.
    m_nextTransaction = std::min(SaturatingAdd(m_nextTransaction, 1L), kMaxTransaction);
    m_unconsumed.push_back(e);
    SaveLedger();
    m_inDelivery.push_back(e.transactionId);
    m_purchaseInFlight = true;
    m_queue.Post([this, e] {
        // Both marks are cleared before Deliver, so that the listener can start another purchase
        // or confirm this one from inside ProcessPurchase.
        m_purchaseInFlight = false;
        std::erase(m_inDelivery, e.transactionId);
        if (!Unconsumed(e.transactionId)) return;
        Deliver(e);
    }, o.delay);
}

// Matches by transaction id, so the product has to come from a PurchaseEvent; one from WithID has
// an empty id and removes nothing. A purchase whose first delivery is still queued is left in
// place.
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
    // Whether the service is initialised is judged at the call, not when the answer runs: a
    // restore requested before the initialisation answer arrives reports false.
    const bool ok = o.is("success") && m_initialized;
    m_queue.Post([this, ok, done = std::move(done)] {
        // Redelivery comes first, so done runs after the listener has seen the purchases.
        if (ok) DeliverUnconsumed();
        if (done) done(ok);
    }, o.delay);
}

}  // namespace eng
