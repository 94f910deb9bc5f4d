/*
 * Tests the purchase service with a scripted store and a ledger kept in purchases.json in a
 * temporary directory. Requests are answered on a later frame through a listener, whose return
 * value decides whether a delivered purchase leaves the ledger or stays pending. Creating a second
 * Store on the same directory plays the part of an app restart, and what the first run left in the
 * ledger must then be delivered again. The later tests write damaged or odd ledger files by hand
 * and check which entries survive and where the old file goes.
 */
#include "engine/services/Purchases.h"
#include "ServicesFixture.h"

#include <filesystem>
#include <iterator>

using namespace eng;

namespace {

// Records every listener call with the frame it arrived in.
class Listener : public StoreListener {
public:
    explicit Listener(World& w) : world(w) {}
    // Held by reference for its frame counter, so the world has to outlive the listener.
    World& world;
    std::vector<std::string> calls;
    std::vector<long> frames;
    std::vector<std::string> purchased;       // product ids
    std::vector<Product> purchasedProducts;
    // Returned from ProcessPurchase. Tests switch it to Pending to keep a purchase in the ledger.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

    // Both lists grow together, so calls[i] arrived in frame frames[i].
    void Note(std::string s) { calls.push_back(std::move(s)); frames.push_back(world.time().frameCount); }
    void OnInitialized(Purchases&) override { Note("initialized"); }
    void OnInitializeFailed(InitializationFailureReason r) override { Note("initFailed:" + std::string(ToString(r))); }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& e) override {
        Note("purchase:" + e.purchasedProduct.definition.id);
        purchased.push_back(e.purchasedProduct.definition.id);
        // The whole product is kept so that a test can read its transaction id or confirm it after
        // the callback has returned.
        purchasedProducts.push_back(e.purchasedProduct);
        return answer;
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        Note("failed:" + p.definition.id + ":" + std::string(ToString(r)));
    }
};

// Builds the seven products cash01 to cash07, with the same id for both stores. The "0" is part of
// the fixed text, so the scheme holds for single digits only.
PurchaseConfig GemConfig() {
    PurchaseConfig c;
    for (int i = 1; i <= 7; ++i) {
        const std::string id = "com.halbrestin.murkvale.cash0" + std::to_string(i);
        c.AddProduct(id, ProductType::Consumable, {{"android", id}, {"apple", id}});
    }
    return c;
}

const std::string kCash1 = "com.halbrestin.murkvale.cash01";
const std::string kCash3 = "com.halbrestin.murkvale.cash03";

// One run of the app. Members are initialised in the order they are declared, so the world must
// come first: the listener and the service reference are both taken from it.
struct Store {
    explicit Store(const std::string& dir) : world(svc_test::MakeWorld(dir)), listener(*world), iap(world->Service<Purchases>()) {}
    std::unique_ptr<World> world;
    Listener listener;
    Purchases& iap;
    ServiceScript& script() { return world->Service<ServiceScript>(); }
    // The single step delivers the store's answer. After a successful start, calls[0] is
    // "initialized" and the frame counter is at 1.
    void Init() {
        iap.Initialize(listener, GemConfig());
        world->Step(0.02f);
    }
};

}  // namespace

TEST(Purchases, InitialiseDeliversOnALaterFrameWithTheStoreOrderAndPrices) {
    svc_test::TempDir dir;
    Store s(dir.path());
    // Init is not used here because the state between the call and the next frame is what matters.
    s.iap.Initialize(s.listener, GemConfig());
    EXPECT_TRUE(s.listener.calls.empty());
    EXPECT_FALSE(s.iap.initialized());
    s.world->Step(0.02f);
    ASSERT_EQ(s.listener.calls, std::vector<std::string>{"initialized"});
    // The first step is frame 1, so the answer came on the earliest frame after the call.
    EXPECT_EQ(s.listener.frames[0], 1);
    ASSERT_EQ(s.iap.all().size(), 7u);
    EXPECT_EQ(s.iap.all()[0].definition.id, kCash1);
    EXPECT_EQ(s.iap.all()[0].metadata.localizedPriceString, "₩1,200");
    EXPECT_TRUE(s.iap.all()[6].availableToPurchase);
    EXPECT_EQ(s.iap.WithID("com.other.product"), nullptr);
    EXPECT_EQ(s.script().Count("purchases", "initialize"), 1u);
}

TEST(Purchases, CatalogueDecidesOfferedAvailableAndOrder) {
    svc_test::TempDir dir;
    Store s(dir.path());
    // Starts from the default list so that only the three changed entries differ. It is set before
    // Init, whose product listing has to reflect it.
    auto cat = Purchases::DefaultCatalogue();
    cat[0].order = 10;          // listed last
    cat[1].offered = false;     // unknown to the store
    cat[2].available = false;
    s.iap.SetCatalogue(cat);
    s.Init();
    // Seven products less the one not offered. The unavailable one still counts: it is listed but
    // cannot be bought.
    ASSERT_EQ(s.iap.all().size(), 6u);
    EXPECT_EQ(s.iap.all().back().definition.id, kCash1);
    EXPECT_EQ(s.iap.WithID("com.halbrestin.murkvale.cash02"), nullptr);
    ASSERT_NE(s.iap.WithID(kCash3), nullptr);
    EXPECT_FALSE(s.iap.WithID(kCash3)->availableToPurchase);

    // Not available: refused without using the script's outcome.
    s.script().Set("purchases", "purchase", nlohmann::json::array({"success"}));
    s.iap.InitiatePurchase(kCash3);
    s.world->Step(0.02f);
    EXPECT_EQ(s.listener.calls.back(), "failed:" + kCash3 + ":ProductUnavailable");
    s.iap.InitiatePurchase(kCash1);
    s.world->Step(0.02f);
    EXPECT_EQ(s.listener.calls.back(), "purchase:" + kCash1);
}

TEST(Purchases, InitialiseFailuresAndNoAnswer) {
    // A reason names the failure; plain "failure" is reported as PurchasingUnavailable. "none"
    // gives no callback at all, and the service stays uninitialised.
    struct Case { nlohmann::json outcome; std::vector<std::string> expected; };
    const Case cases[] = {
        {{{"result", "failure"}, {"reason", "AppNotKnown"}}, {"initFailed:AppNotKnown"}},
        {{{"result", "failure"}, {"reason", "NoProductsAvailable"}}, {"initFailed:NoProductsAvailable"}},
        {"failure", {"initFailed:PurchasingUnavailable"}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome.dump());
        svc_test::TempDir dir;
        Store s(dir.path());
        s.script().Set("purchases", "initialize", c.outcome);
        s.iap.Initialize(s.listener, GemConfig());
        // Several frames, so that a late or repeated callback would show in the list.
        for (int i = 0; i < 5; ++i) s.world->Step(0.02f);
        EXPECT_EQ(s.listener.calls, c.expected);
        EXPECT_FALSE(s.iap.initialized());
    }
}

TEST(Purchases, PurchaseOutcomes) {
    // An outcome may name a reason or a different product. The delivered id is then the script's
    // and not the requested one, and an unrecognised reason is reported as Unknown.
    struct Case { nlohmann::json outcome; std::string expected; };
    const Case cases[] = {
        {"success", "purchase:" + kCash1},
        {{{"result", "success"}, {"productId", "com.somebody.else"}}, "purchase:com.somebody.else"},
        {{{"result", "failure"}, {"reason", "UserCancelled"}}, "failed:" + kCash1 + ":UserCancelled"},
        {{{"result", "failure"}, {"reason", "PaymentDeclined"}}, "failed:" + kCash1 + ":PaymentDeclined"},
        {{{"result", "failure"}, {"reason", "ProductUnavailable"}}, "failed:" + kCash1 + ":ProductUnavailable"},
        {{{"result", "failure"}, {"reason", "no such reason"}}, "failed:" + kCash1 + ":Unknown"},
        {"none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome.dump());
        svc_test::TempDir dir;
        Store s(dir.path());
        s.Init();
        s.script().Set("purchases", "purchase", c.outcome);
        s.iap.InitiatePurchase(kCash1);
        EXPECT_EQ(s.listener.calls.size(), 1u);  // nothing inside the call
        for (int i = 0; i < 5; ++i) s.world->Step(0.02f);
        if (c.expected.empty()) {
            EXPECT_EQ(s.listener.calls.size(), 1u);
        } else {
            ASSERT_EQ(s.listener.calls.size(), 2u);
            EXPECT_EQ(s.listener.calls[1], c.expected);
            // Init took frame 1, so the answer to the purchase comes on the very next frame.
            EXPECT_EQ(s.listener.frames[1], 2);
        }
        // Completed or failed, nothing stays in the ledger.
        EXPECT_TRUE(s.iap.ledger().empty());
    }
}

TEST(Purchases, RequestsBeforeInitialisationStartNothing) {
    svc_test::TempDir dir;
    Store s(dir.path());
    s.iap.InitiatePurchase(kCash1);
    for (int i = 0; i < 3; ++i) s.world->Step(0.02f);
    EXPECT_TRUE(s.listener.calls.empty());
    // The request is recorded even though the service, not being initialised, did not act on it.
    EXPECT_EQ(s.script().Count("purchases", "purchase"), 1u);
}

TEST(Purchases, SecondPurchaseWhileOneIsUnderWayIsRefused) {
    svc_test::TempDir dir;
    Store s(dir.path());
    s.Init();
    // The delay keeps the first purchase open while the second is requested. The refusal is not
    // delayed, so it reaches the listener before the purchase that was started earlier.
    s.script().Set("purchases", "purchase", {{"result", "success"}, {"delay", 3}});
    s.iap.InitiatePurchase(kCash1);
    s.iap.InitiatePurchase(kCash3);
    for (int i = 0; i < 4; ++i) s.world->Step(0.02f);
    EXPECT_EQ(s.listener.calls, (std::vector<std::string>{"initialized", "failed:" + kCash3 + ":ExistingPurchasePending",
                                                          "purchase:" + kCash1}));
}

TEST(Purchases, KillBeforeDeliveryLosesNothing) {
    svc_test::TempDir dir;
    {
        Store s(dir.path());
        s.Init();
        // No step follows, so the listener has not heard of this purchase. It must be in the
        // ledger already, or the end of this run would lose it.
        s.iap.InitiatePurchase(kCash1);
        // The process ends before the answer's frame.
        EXPECT_EQ(s.iap.ledger().size(), 1u);
    }
    // This run requests nothing. Initialising alone delivers what the ledger holds, and completing
    // it empties the ledger.
    Store again(dir.path());
    again.Init();
    EXPECT_EQ(again.listener.calls, (std::vector<std::string>{"initialized", "purchase:" + kCash1}));
    EXPECT_TRUE(again.iap.ledger().empty());
    // A third run shows that the removal reached the disk and not just memory.
    Store third(dir.path());
    third.Init();
    EXPECT_EQ(third.listener.calls, std::vector<std::string>{"initialized"});
}

TEST(Purchases, PendingPurchaseSurvivesARestartUntilConfirmed) {
    svc_test::TempDir dir;
    {
        Store s(dir.path());
        // The listener accepts the purchase but does not finish it, so delivery alone must not
        // remove it.
        s.listener.answer = PurchaseProcessingResult::Pending;
        s.Init();
        s.iap.InitiatePurchase(kCash3);
        s.world->Step(0.02f);
        EXPECT_EQ(s.listener.purchased, std::vector<std::string>{kCash3});
        EXPECT_EQ(s.iap.ledger().size(), 1u);
    }
    // The new listener answers Complete by default, which is why the purchase is finished in this
    // run.
    Store again(dir.path());
    again.Init();
    ASSERT_EQ(again.listener.purchased, std::vector<std::string>{kCash3});  // redelivered
    EXPECT_TRUE(again.iap.ledger().empty());  // completed this time
}

TEST(Purchases, ConfirmPendingRemovesItFromTheLedger) {
    svc_test::TempDir dir;
    Store s(dir.path());
    s.listener.answer = PurchaseProcessingResult::Pending;
    s.Init();
    s.iap.InitiatePurchase(kCash1);
    s.world->Step(0.02f);
    ASSERT_EQ(s.listener.purchasedProducts.size(), 1u);
    EXPECT_FALSE(s.listener.purchasedProducts[0].transactionID.empty());
    // Uses the stored copy of the product; its transaction id, checked just above, ties it to the
    // ledger entry.
    s.iap.ConfirmPendingPurchase(s.listener.purchasedProducts[0]);
    EXPECT_TRUE(s.iap.ledger().empty());
    // The restart proves that the confirmed purchase was removed from the file too.
    Store again(dir.path());
    again.Init();
    EXPECT_TRUE(again.listener.purchased.empty());
}

TEST(Purchases, RestoreRedeliversUnfinishedPurchases) {
    svc_test::TempDir dir;
    Store s(dir.path());
    s.listener.answer = PurchaseProcessingResult::Pending;
    s.Init();
    s.iap.InitiatePurchase(kCash1);
    s.world->Step(0.02f);
    // The redelivered purchase is to be finished this time, so that the ledger ends empty.
    s.listener.answer = PurchaseProcessingResult::Complete;
    std::vector<bool> done;
    s.iap.RestoreTransactions([&](bool ok) { done.push_back(ok); });
    EXPECT_TRUE(done.empty());
    s.world->Step(0.02f);
    EXPECT_EQ(done, std::vector<bool>{true});
    // The same product twice: once from the purchase and once from the restore.
    EXPECT_EQ(s.listener.purchased, (std::vector<std::string>{kCash1, kCash1}));
    EXPECT_TRUE(s.iap.ledger().empty());

    // The first restore reports false and the second gets no answer, so two calls add only one
    // entry to done.
    s.script().Set("purchases", "restore", nlohmann::json::array({"failure", "none"}));
    s.iap.RestoreTransactions([&](bool ok) { done.push_back(ok); });
    s.iap.RestoreTransactions([&](bool ok) { done.push_back(ok); });
    for (int i = 0; i < 3; ++i) s.world->Step(0.02f);
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
}

// Returns full paths of the files whose names begin with the prefix; rfind from position 0 can
// match only there. Directory order is unspecified, so callers expect a single match.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
}

// Binary mode keeps the bytes exactly as written, which the comparison with the damaged file
// needs. A file that cannot be opened reads as empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Purchases, CorruptLedgerStartsEmptyAndIsReplaced) {
    svc_test::TempDir dir;
    { std::ofstream(dir.path() + "/purchases.json") << "{ not json"; }
    // The temporary stream above closed at the end of its statement, so the file is complete
    // before the store reads it.
    Store s(dir.path());
    s.Init();
    EXPECT_TRUE(s.iap.ledger().empty());
    s.listener.answer = PurchaseProcessingResult::Pending;
    s.iap.InitiatePurchase(kCash1);
    nlohmann::json j;
    // There was no step since the request, so the ledger is written inside InitiatePurchase.
    ASSERT_TRUE(eng::ReadJsonFile(dir.path() + "/purchases.json", j));
    EXPECT_EQ(j["unconsumed"].size(), 1u);
    // The unreadable one went aside, untouched.
    const auto aside = FilesStartingWith(dir.path(), "purchases.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), "{ not json");
}

// A ledger cut short by a crash: the purchases that made it to disk are
// delivered, the damaged file is kept aside, and a log line says so.
TEST(Purchases, AnUnreadableLedgerKeepsWhatStillReads) {
    // Two whole entries followed by nothing: the array and the outer object are left open on
    // purpose. Each case appends its own broken tail.
    const std::string head = R"({"nextTransaction": 12, "unconsumed": [)"
                             R"({"transactionId": "T3", "productId": "com.halbrestin.murkvale.cash03"}, )"
                             R"({"transactionId": "T7", "productId": "com.halbrestin.murkvale.cash01"})";
    struct Case {
        const char* what;
        std::string text;
        // Expected ids in file order. An entry counts once both its fields are complete, even
        // without its closing brace, which is why "x" is kept in one case and "T9" with a cut key
        // is not.
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"cut inside a third entry", head + R"(, {"transactionId": "T9", "produ)", {kCash3, kCash1}},
        {"cut after a whole third entry's fields", head + R"(, {"transactionId": "T9", "productId": "x")", {kCash3, kCash1, "x"}},
        {"cut inside the counter", R"({"nextTrans)", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        svc_test::TempDir dir;
        { std::ofstream(dir.path() + "/purchases.json") << c.text; }
        Store s(dir.path());
        // Turned on before Init so that the message about the unreadable file is captured.
        s.world->log().SetCapture(true);
        s.Init();
        EXPECT_EQ(s.listener.purchased, c.kept) << c.what;
        EXPECT_TRUE(s.world->log().Contains("could not be read; moved it to")) << c.what;
        // The count is logged even when nothing could be kept, as "kept 0 purchases".
        EXPECT_TRUE(s.world->log().Contains("kept " + std::to_string(c.kept.size()) + " purchases")) << c.what;
        const auto aside = FilesStartingWith(dir.path(), "purchases.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(ReadAll(aside[0]), c.text) << c.what;
    }

    // Kept entries are on disk again before anything else happens.
    svc_test::TempDir dir;
    { std::ofstream(dir.path() + "/purchases.json") << head; }
    {
        Store s(dir.path());
        // Looking at the ledger is enough to read and repair the file. The run then ends without
        // Init, so the next one depends on what was written back.
        EXPECT_EQ(s.iap.ledger().size(), 2u);
    }
    Store again(dir.path());
    // Set before Init so that the two kept purchases stay pending in the ledger.
    again.listener.answer = PurchaseProcessingResult::Pending;
    again.Init();
    EXPECT_EQ(again.listener.purchased, (std::vector<std::string>{kCash3, kCash1}));
    again.iap.InitiatePurchase(kCash1);
    again.world->Step(0.02f);
    // Transaction ids are "T" plus the counter. The file said 12, and that value came through both
    // the repair and the restart.
    EXPECT_EQ(again.listener.purchasedProducts.back().transactionID, "T12");  // the counter survived too
}

TEST(Purchases, ATransactionListedTwiceIsDeliveredOnce) {
    svc_test::TempDir dir;
    {
        std::ofstream(dir.path() + "/purchases.json")
            << R"({"nextTransaction": 5, "unconsumed": [{"transactionId": "T1", "productId": "com.halbrestin.murkvale.cash01"},
                  {"transactionId": "T1", "productId": "com.halbrestin.murkvale.cash01"},
                  {"transactionId": "T2", "productId": "com.halbrestin.murkvale.cash03"}]})";
    }
    Store s(dir.path());
    s.world->log().SetCapture(true);
    s.Init();
    // Entries are told apart by transaction id: the second T1 is dropped, while T2 remains.
    EXPECT_EQ(s.listener.purchased, (std::vector<std::string>{kCash1, kCash3}));
    EXPECT_TRUE(s.world->log().Contains("T1 is listed twice"));
    EXPECT_TRUE(s.iap.ledger().empty());
}

// A listener that completes another purchase while one is delivered: the
// delivery loop must not hand that one out again.
class ConfirmingListener : public Listener {
public:
    using Listener::Listener;
    // Has to be set before the first delivery, because ProcessPurchase uses it without a check.
    Purchases* iap = nullptr;
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& e) override {
        // Called for its recording; the answer it returns is ignored in favour of Pending below.
        Listener::ProcessPurchase(e);
        if (e.purchasedProduct.transactionID == "T1") {
            Product other;
            // Only the transaction id is filled in, so confirming has to find the entry by that
            // alone.
            other.transactionID = "T2";
            iap->ConfirmPendingPurchase(other);
        }
        return PurchaseProcessingResult::Pending;
    }
};

TEST(Purchases, DeliveryLoopsSkipPurchasesCompletedMeanwhile) {
    svc_test::TempDir dir;
    {
        std::ofstream(dir.path() + "/purchases.json")
            << R"({"unconsumed": [{"transactionId": "T1", "productId": "com.halbrestin.murkvale.cash01"},
                  {"transactionId": "T2", "productId": "com.halbrestin.murkvale.cash03"}]})";
    }
    auto world = svc_test::MakeWorld(dir.path());
    ConfirmingListener listener(*world);
    auto& iap = world->Service<Purchases>();
    listener.iap = &iap;
    iap.Initialize(listener, GemConfig());
    world->Step(0.02f);
    // T2 was in the ledger when delivery began but was confirmed while T1 was being handled, so it
    // must not reach the listener.
    EXPECT_EQ(listener.purchased, std::vector<std::string>{kCash1});
    // An empty callback is allowed. Redelivering T1 confirms T2 a second time, which has no effect
    // now that it is gone.
    iap.RestoreTransactions({});
    world->Step(0.02f);
    EXPECT_EQ(listener.purchased, (std::vector<std::string>{kCash1, kCash1}));  // T1 is still pending
}

// The stored counter is the largest signed 64-bit value, so adding one would overflow, and the
// second id has more digits than such a number can hold. Both entries must still be delivered.
TEST(Purchases, CountersFromTheLedgerAreClampedNotOverflowed) {
    svc_test::TempDir dir;
    {
        std::ofstream(dir.path() + "/purchases.json")
            << R"({"nextTransaction": 9223372036854775807, "unconsumed": [
                  {"transactionId": "T99999999999999999", "productId": "com.halbrestin.murkvale.cash01"},
                  {"transactionId": "T99999999999999999999999", "productId": "com.halbrestin.murkvale.cash03"}]})";
    }
    Store s(dir.path());
    s.listener.answer = PurchaseProcessingResult::Pending;
    s.Init();
    ASSERT_EQ(s.listener.purchased.size(), 2u);
    s.iap.InitiatePurchase(kCash1);
    s.world->Step(0.02f);
    ASSERT_EQ(s.listener.purchasedProducts.size(), 3u);
    // The counter is limited to a value well below the 64-bit maximum, and the new id starts from
    // that limit.
    EXPECT_EQ(s.listener.purchasedProducts[2].transactionID, "T1000000000000000");
    // The two entries from the file and the new one, all pending under different ids.
    EXPECT_EQ(s.iap.ledger().size(), 3u);
}
