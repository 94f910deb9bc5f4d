// The store with its purchase and advert front-ends: gold for gems behind a
// yes/no question, gems for money credited by the purchase layer (also
// outside the lobby, and once more after a kill through the ledger), prices
// by product id, the spinner's way down, and the free advert package with
// its route to a stage result.
#include "MetaFixture.h"

#include "engine/services/Purchases.h"
#include "engine/services/Reachability.h"
#include "engine/services/RewardedAdverts.h"
#include "game/campaign/IAdmobManager.h"
#include "game/campaign/NPCManager.h"
#include "game/core/GameStateS.h"
#include "game/lobby/AdmobManager.h"
#include "game/lobby/GameIAP.h"
#include "game/lobby/StoreManagerS.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StoreTest : public MetaTest {
protected:
    StoreManagerS* Store() {
        auto* s = world.CreateObject("Store")->AddComponent<StoreManagerS>();
        s->m_RTReward = {Widget("GoldWindow"), Widget("GemWindow")};
        s->m_RTBuyCancel = Widget("BuyCancel", nullptr, false);
        s->m_StoreGoldCost = Texts(8, "GoldCost");
        s->m_StoreGoldPrice = Texts(8, "GoldPrice");
        s->m_StoreGemCost = Texts(8, "GemCost");
        s->m_StoreGemPrice = Texts(8, "GemPrice");
        s->m_StoreGoldPrice[0]->text = "10";  // the scene's own
        store = s;
        return s;
    }
    // Profile, lobby, popups and the store, opened: the purchase service
    // initialised and the advert loaded.
    void Open(const std::string& goods) {
        Profile(goods);
        AddPopup();
        AddLobby();
        Store();
        Step(3);
    }
    std::string GemPrice(int pack) { return store->m_StoreGemPrice[static_cast<std::size_t>(pack)]->text; }
    std::size_t Ledger() { return world.Service<eng::Purchases>().ledger().size(); }
    std::size_t Requests(const char* service, const char* op) { return script().Requests(service, op).size(); }

    StoreManagerS* store = nullptr;
};

TEST_F(StoreTest, OpeningFillsThePacksAndThePricesByProductId) {
    // The store lists its products in its own order and does not offer one.
    auto products = nlohmann::json::array();
    const char* prices[] = {"$1.00", "$2.00", "$3.00", "$4.00", "$5.00", "$6.00", "$7.00"};
    for (int i = 6; i >= 0; --i)
        products.push_back({{"id", std::string(GameIAP::kProductIDs[static_cast<std::size_t>(i)])},
                            {"price", prices[i]}, {"available", i != 2}, {"order", 6 - i}});
    script().SetSetting("purchases", "products", products);
    Open("0/0/0");
    EXPECT_EQ(store->m_StoreGoldCost[2]->text, "5000");
    EXPECT_EQ(store->m_StoreGoldPrice[2]->text, "50");
    EXPECT_EQ(store->m_StoreGoldPrice[0]->text, "10");
    EXPECT_EQ(store->m_StoreGemCost[0]->text, "10");
    EXPECT_EQ(GemPrice(0), "FREE");
    EXPECT_EQ(GemPrice(1), "$1.00");
    EXPECT_EQ(GemPrice(2), "$2.00");
    EXPECT_EQ(GemPrice(3), "$9.99");  // not available: the table's placeholder stays
    EXPECT_EQ(GemPrice(7), "$7.00");
    EXPECT_TRUE(store->m_RTReward[1]->activeSelf());  // opens on the gem window
    EXPECT_FALSE(store->m_RTReward[0]->activeSelf());
    // Offline the gem prices read "BUY"; back online the service's again.
    world.Service<eng::Reachability>().SetReachable(false);
    store->UpdateStore(0);
    store->UpdateStore(1);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(GemPrice(k), "BUY") << k;
    world.Service<eng::Reachability>().SetReachable(true);
    store->UpdateStore(1);
    EXPECT_EQ(GemPrice(1), "$1.00");
    EXPECT_EQ(GemPrice(0), "FREE");
    // A second opening does not register the products again.
    const std::size_t inits = Requests("purchases", "initialize");
    world.DestroyNow(&store->gameObject());
    Store();
    Step(2);
    EXPECT_EQ(Requests("purchases", "initialize"), inits);
}

TEST_F(StoreTest, TheCancellationNoticeShowsInKoreanOnly) {
    Open("0/0/0");
    for (const auto& [language, shown] : {std::pair{0, false}, {1, true}, {2, false}, {9, false}}) {
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, language);
        store->UpdateBuyCancelPanel();
        EXPECT_EQ(store->m_RTBuyCancel->activeSelf(), shown) << language;
    }
}

TEST_F(StoreTest, GoldForGemsAsksFirstAndTakesTheConfirmedPackage) {
    Open("0/25/0");
    store->OnBuyGold(2);  // 5000 gold for 50 gems
    EXPECT_EQ(Title(), "Can't Buy Gold!");
    EXPECT_EQ(Sub(), "Not enough gems");
    popup->OnOK();
    EXPECT_EQ(Gems(), 25);
    EXPECT_EQ(Gold(), 0);

    UserDataS::inst().SetPropertyByIndex(UserDataS::GEM, 60);
    store->OnBuyGold(2);
    EXPECT_EQ(popup->m_PopupType, PopupManagerS::YESNO);
    EXPECT_EQ(Title(), "Do you want to buy Gold?");
    EXPECT_EQ(Sub(), "5000 Gold");
    popup->OnOK();
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(Gold(), 5000);
    EXPECT_EQ(GoldText(), "5000");
    EXPECT_EQ(Stored("USERGOODS"), "5000/10/0");

    // The package asked about, whatever tab is open when the yes comes, and only once.
    UserDataS::inst().SetPropertyByIndex(UserDataS::GEM, 100);
    store->UpdateStore(0);
    store->OnBuyGold(1);  // 3000 gold for 30 gems
    store->UpdateStore(1);
    popup->OnOK();
    EXPECT_EQ(Gold(), 8000);
    EXPECT_EQ(Gems(), 70);
    store->OnConfirm();
    EXPECT_EQ(Gold(), 8000);
    EXPECT_EQ(Gems(), 70);
}

TEST_F(StoreTest, APaidPurchaseIsCreditedAndSavedBeforeItCompletes) {
    Open("0/5/0");
    store->OnBuyGem(0);
    EXPECT_TRUE(Spinner());
    EXPECT_EQ(Ledger(), 1u);  // paid: in the ledger until credited
    Step(2);
    EXPECT_EQ(Gems(), 305);
    EXPECT_EQ(Stored("USERGOODS"), "0/305/0");
    EXPECT_EQ(Ledger(), 0u);
    EXPECT_FALSE(Spinner());
    EXPECT_EQ(Title(), "Congratulations!");
    EXPECT_EQ(Sub(), "Get 300 Gem");
    EXPECT_EQ(GemText(), "305");
    popup->OnOK();

    // When the gems cannot be stored the purchase stays in the ledger, and
    // the gems do not stay in memory either (a later save would keep them).
    mem->SetFailWrites(true);
    store->OnBuyGem(6);
    Step(2);
    EXPECT_EQ(Gems(), 305);
    EXPECT_EQ(Ledger(), 1u);
    mem->SetFailWrites(false);
}

TEST_F(StoreTest, FailedCancelledAndUnstartablePurchases) {
    Open("0/0/0");
    struct Case {
        const char* name;
        nlohmann::json outcome;  // null: the purchase cannot start
        int product;
    };
    const Case cases[] = {
        {"cancelled", {{"result", "failure"}, {"reason", "UserCancelled"}}, 0},
        {"declined", {{"result", "failure"}, {"reason", "PaymentDeclined"}}, 3},
        {"no such product", nullptr, 7},
        {"negative index", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.outcome.is_null()) script().Set("purchases", "purchase", c.outcome);
        store->OnBuyGem(c.product);
        Step(2);
        EXPECT_FALSE(Spinner());
        EXPECT_EQ(Title(), "Payment Failed!");
        EXPECT_EQ(Sub(), "Please try again!");
        EXPECT_EQ(Gems(), 0);
        EXPECT_EQ(Ledger(), 0u);
        popup->OnOK();
    }
    // In Korean.
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, 1);
    store->OnBuyGem(9);
    EXPECT_EQ(Title(), "결제 실패!");
    EXPECT_EQ(Sub(), "확인 후 이용해 주시기 바랍니다.");
}

TEST_F(StoreTest, BeforeThePurchaseServiceIsReadyNothingStartsAndTheSpinnerGoes) {
    script().Set("purchases", "initialize", nlohmann::json("none"));
    Open("0/0/0");
    EXPECT_FALSE(GameIAP::inst().IsInitialized());
    EXPECT_FALSE(GameIAP::inst().OnBuyGem(0));
    store->OnBuyGem(0);
    EXPECT_FALSE(Spinner());
    EXPECT_EQ(Title(), "Payment Failed!");
    EXPECT_EQ(Requests("purchases", "purchase"), 0u);
}

TEST_F(StoreTest, AResultForAnUnknownProductCreditsNothing) {
    Open("0/0/0");
    script().Set("purchases", "purchase", {{"result", "success"}, {"productId", "com.elsewhere.cash99"}});
    store->OnBuyGem(0);
    Step(2);
    EXPECT_EQ(Gems(), 0);
    EXPECT_TRUE(world.log().Contains("unknown product 'com.elsewhere.cash99'"));
    EXPECT_EQ(Ledger(), 1u);  // kept, never consumed unpaid
    EXPECT_EQ(GameIAP::inst().m_idxProduct, 0);
}

TEST_F(StoreTest, AResultAfterLeavingTheLobbyIsCreditedAllTheSame) {
    Open("0/0/0");
    script().Set("purchases", "purchase", {{"result", "success"}, {"delay", 5}});
    store->OnBuyGem(1);
    // The player leaves for a stage before the result comes.
    world.DestroyNow(&store->gameObject());
    world.DestroyNow(&lobby->gameObject());
    world.DestroyNow(&popup->gameObject());
    Step(8);
    EXPECT_EQ(Gems(), 500);
    EXPECT_EQ(Stored("USERGOODS"), "0/500/0");
    EXPECT_EQ(Ledger(), 0u);
    EXPECT_TRUE(world.log().Contains("Could not locate a StoreManagerS object"));
}

// A purchase paid in a process that is killed before it is credited comes
// back from the ledger at the next start, and is credited exactly once.
TEST(PurchaseLedger, AKillBeforeCompletionIsRedeliveredOnce) {
    const auto dir = std::filesystem::temp_directory_path() / ("murk-meta-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("MURKVALE_DATA_DIR", dir.c_str(), 1);
    struct Restore {
        std::filesystem::path dir;
        ~Restore() {
            unsetenv("MURKVALE_DATA_DIR");
            std::filesystem::remove_all(dir);
        }
    } restore{dir};
    // One device: the file store and the ledger in the same folder.
    auto device = [&](eng::World& world) {
        world.MakeCurrent();
        world.log().SetCapture(true);
        world.Service<eng::ServiceScript>().SetStorageDir(dir.string());
    };

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        eng::World world;
        device(world);
        UserSaveDataS::inst();
        GameIAP::inst().Start();
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
        // Paid, but its result would come only much later.
        world.Service<eng::ServiceScript>().Set("purchases", "purchase", {{"result", "success"}, {"delay", 100000}});
        const bool started = GameIAP::inst().OnBuyGem(2);
        const char byte = started ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 1) << "the child could not start its purchase";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start after the kill" : "second start");
        eng::World world;
        device(world);
        UserSaveDataS::inst();
        EXPECT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::GEM), start == 0 ? 0 : 1000);
        GameIAP::inst().Start();
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
        EXPECT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::GEM), 1000);
        EXPECT_TRUE(world.Service<eng::Purchases>().ledger().empty());
    }
}

// ---- the free package -----------------------------------------------------------------

TEST_F(StoreTest, AWatchedAdvertGivesTenGemsOnceAndLoadsTheNext) {
    Open("0/0/0");
    const std::size_t loads = Requests("adverts", "load");
    store->OnWatchADS();
    EXPECT_TRUE(Spinner());
    Step(3);
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(Stored("USERGOODS"), "0/10/0");
    EXPECT_FALSE(Spinner());
    EXPECT_EQ(Title(), "Congratulations!");
    EXPECT_EQ(Sub(), "Get 10 Gem");
    EXPECT_EQ(Requests("adverts", "load"), loads + 1);  // a fresh advert after the close
    popup->OnOK();
    // The next one can be watched without reopening the store.
    store->OnWatchADS();
    Step(3);
    EXPECT_EQ(Gems(), 20);
    EXPECT_EQ(Requests("adverts", "show"), 2u);
}

TEST_F(StoreTest, AdvertsClosedEarlyFailedOrNeverLoaded) {
    Open("0/0/0");
    script().Set("adverts", "show", nlohmann::json("closedEarly"));
    store->OnWatchADS();
    Step(3);
    EXPECT_EQ(Gems(), 0);
    EXPECT_FALSE(Spinner());
    EXPECT_FALSE(PopupOpen());

    script().Set("adverts", "show", nlohmann::json("failed"));
    store->OnWatchADS();
    Step(3);
    EXPECT_EQ(Gems(), 0);
    EXPECT_FALSE(Spinner());
    EXPECT_EQ(Title(), "Failed to watch Ad");
    EXPECT_EQ(Sub(), "Please try again!");
    popup->OnOK();

    // Offline: the no-network popup, no advert.
    world.Service<eng::Reachability>().SetReachable(false);
    const std::size_t shows = Requests("adverts", "show");
    store->OnWatchADS();
    EXPECT_EQ(Title(), "Network is not connected!");
    EXPECT_EQ(AdmobManager::inst().IsShowPending(), false);
    popup->OnOK();
    world.Service<eng::Reachability>().SetReachable(true);

    // The next advert never loads: the spinner goes after 6 s, and presses
    // meanwhile wait for the same advert instead of piling up shows.
    script().Set("adverts", "load", nlohmann::json("none"));
    AdmobManager::inst().Start();
    store->OnWatchADS();
    StepSeconds(5.9f);
    EXPECT_TRUE(Spinner());
    StepSeconds(0.2f);
    EXPECT_FALSE(Spinner());
    store->OnWatchADS();
    store->OnWatchADS();
    EXPECT_EQ(store->sequenceCount(), 1u);
    StepSeconds(6.1f);
    EXPECT_FALSE(Spinner());
    EXPECT_TRUE(AdmobManager::inst().IsShowPending());
    EXPECT_EQ(Requests("adverts", "show"), shows);
    // It loads after all: one show, one reward.
    script().Set("adverts", "load", nlohmann::json("loaded"));
    script().Set("adverts", "show", nlohmann::json("watched"));
    AdmobManager::inst().videoAd->LoadAd();
    Step(4);
    EXPECT_EQ(Requests("adverts", "show"), shows + 1);
    EXPECT_EQ(Gems(), 10);
    EXPECT_FALSE(AdmobManager::inst().IsShowPending());
}

TEST_F(StoreTest, AnAdvertAtAStageResultRewardsTheStageNotTheStore) {
    Open("0/0/0");
    EXPECT_EQ(&IAdmobManager::Of(world), &AdmobManager::inst());  // installed for the battle director
    auto* director = world.CreateObject("Director")->AddComponent<NPCManager>();
    Step();
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    director->StartSequence(IAdmobManager::Of(world).ShowRewardAd());
    Step(3);
    EXPECT_TRUE(director->m_bADSPaid);
    EXPECT_EQ(Gems(), 0);
    // Back in the lobby, the store's.
    GameStateS::inst().SetGameState(GameStateS::LOBBY);
    store->StartSequence(IAdmobManager::Of(world).ShowRewardAd());
    Step(3);
    EXPECT_EQ(Gems(), 10);
}

}  // namespace
