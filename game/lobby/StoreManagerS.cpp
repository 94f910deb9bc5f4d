/*
 * Runs the lobby store: fills the price widgets from the game tables, sells gold for gems, and
 * reacts to the purchase and advert front-ends. A gold purchase takes two steps: OnBuyGold checks
 * the balance and remembers the package, then OnConfirm pays it out through AddGoods, which
 * updates the balances, the lobby texts and the save. Gem purchases and adverts instead put up a
 * spinner, and a later callback takes it down and shows the result. Gem package 0 is the advert
 * reward, so the front-end's paid index n means package n + 1 here.
 */
#include "game/lobby/StoreManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Reachability.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameData.h"
#include "game/core/LanguageText.h"
#include "game/core/UserDataS.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/AdmobManager.h"
#include "game/lobby/GameIAP.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/screens/FBManager.h"
#include "game/screens/PopupManagerS.h"

#include <algorithm>
#include <charconv>

ENG_COMPONENT(StoreManagerS) {
    r.Field("m_RTReward", &StoreManagerS::m_RTReward);
    r.Field("m_RTBuyCancel", &StoreManagerS::m_RTBuyCancel);
    r.Field("m_StoreGoldCost", &StoreManagerS::m_StoreGoldCost);
    r.Field("m_StoreGoldPrice", &StoreManagerS::m_StoreGoldPrice);
    r.Field("m_StoreGemCost", &StoreManagerS::m_StoreGemCost);
    r.Field("m_StoreGemPrice", &StoreManagerS::m_StoreGemPrice);
    r.Field("m_ResultText", &StoreManagerS::m_ResultText);
    r.Method("UpdateStore", &StoreManagerS::UpdateStore);
    r.Method("OnBuyGold", &StoreManagerS::OnBuyGold);
    r.Method("OnBuyGem", &StoreManagerS::OnBuyGem);
    r.Method("OnWatchADS", &StoreManagerS::OnWatchADS);
}

namespace {

constexpr LanguageTexts kCantBuyGold{"Can't Buy Gold!", "골드를 구매할 수 없습니다!", "Can't Buy Gold!",
                                     "Can't Buy Gold!", "Can't Buy Gold!", "Can't Buy Gold!",
                                     "Can't Buy Gold!", "Can't Buy Gold!"};
constexpr LanguageTexts kNotEnoughGems{"Not enough gems", "보석이 부족합니다.", "ジェムが足りません", "您的宝石不足",
                                       "您的寶石不足", "Nicht genügend Edelsteine", "Gemme insufficienti!",
                                       "¡No hay suficientes gemas!"};
constexpr LanguageTexts kBuyGoldQuestion{"Do you want to buy Gold?", "정말 골드를 구입하시겠습니까?",
                                         "本当にゴールドを購入しますか?", "是否确定购买金币?", "是否確定購買金幣?",
                                         "Möchtest du Gold kaufen?", "Vuoi acquistare oro?", "¿Deseas comprar oro?"};
constexpr LanguageTexts kCongratulations{"Congratulations!", "축하 합니다!", "おめでとうございます!", "恭喜您!",
                                         "恭喜您!", "Glückwunsch!", "Congratulazioni!", "¡Felicidades!"};

// The failure popups exist in Korean and English only.
struct FailureTexts {
    std::string_view title, sub;
};
constexpr FailureTexts kPaymentFailed[2] = {{"Payment Failed!", "Please try again!"},
                                            {"결제 실패!", "확인 후 이용해 주시기 바랍니다."}};
constexpr FailureTexts kAdvertFailed[2] = {{"Failed to watch Ad", "Please try again!"},
                                           {"광고 시청 실패", "확인 후 이용해 주시기 바랍니다!"}};
// Language 1 takes the second entry; any other language falls back to the first, so both tables
// must keep this order.
const FailureTexts& PickFailure(const FailureTexts (&texts)[2]) { return texts[CurrentLanguage() == 1 ? 1 : 0]; }

std::string Text(std::string_view s) { return std::string(s); }

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
void SetText(const std::vector<eng::Ref<eng::Text>>& list, int i, const std::string& text) {
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    if (eng::Text* t = list[static_cast<std::size_t>(i)].get()) t->text = text;
}

// A price text read as a whole number of gems; -1 when it is none.
int WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, err] = std::from_chars(text.data(), end, value);
    // The whole text must be digits that fit an int: "120" gives 120, while "", "12a", "$5" and an
    // overflowing number give -1. Callers rely on -1 to tell an unreadable price from a free one.
    return (err == std::errc() && ptr == end && value >= 0) ? value : -1;
}

void Popup(PopupManagerS::POPUPTYPE type, PopupManagerS::POPUPSTATE state, const std::string& text,
           const std::string& sub, const GameData::Texture& picture) {
    if (PopupManagerS* popup = PopupManagerS::inst()) popup->OnPopup(type, state, text, sub, picture, false);
}

void RefreshGoods() {
    if (LobbyManagerS* lobby = LobbyManagerS::inst()) lobby->UpdateGoods();
}

}  // namespace

void StoreManagerS::OnStart() {
    AdmobManager::inst().Start();
    GameIAP::inst().Start();
    // LoadStore has to run before UpdateStore, whose offline branch rewrites as many price texts
    // as m_strGemPrice holds. Until it is sized here, UpdatePriceByIndex drops what it is given.
    LoadStore();
    UpdateBuyCancelPanel();
    UpdateStore(1);
}

void StoreManagerS::LoadStore() {
    auto& data = GameData::inst();
    for (int i = 0; i < data.GetStoreGoldPoolCount(); ++i) {
        const GameData::StoreNode* pack = data.GetStoreGoldPoolByIndex(i);
        if (!pack) continue;
        SetText(m_StoreGoldCost, i, std::to_string(pack->cost));
        // Package 0's price stays what the scene gives it.
        if (i >= 1) SetText(m_StoreGoldPrice, i, pack->price);
    }
    // Sized to the whole pool up front, so position k stays package k even when a row is null and
    // skipped. A second load also discards prices reported by the purchase service.
    m_strGemPrice.assign(static_cast<std::size_t>(data.GetStoreGemPoolCount()), {});
    for (int i = 0; i < data.GetStoreGemPoolCount(); ++i) {
        const GameData::StoreNode* pack = data.GetStoreGemPoolByIndex(i);
        if (!pack) continue;
        m_strGemPrice[static_cast<std::size_t>(i)] = pack->price;
        SetText(m_StoreGemCost, i, std::to_string(pack->cost));
        SetText(m_StoreGemPrice, i, pack->price);
    }
}

void StoreManagerS::UpdateBuyCancelPanel() {
    eng::Log("UpdateBuyCancelPanel!");
    SetActive(m_RTBuyCancel, CurrentLanguage() == 1);
}

void StoreManagerS::EnableWindow(int index) {
    // An index outside the list matches no panel and so switches them all off.
    for (int i = 0; i < static_cast<int>(m_RTReward.size()); ++i) SetActive(m_RTReward[static_cast<std::size_t>(i)], i == index);
}

void StoreManagerS::UpdateStore(int index) {
    eng::Log("UpdateStore = " + std::to_string(index));
    EnableWindow(index);
    if (index == 0) {
        m_RewardType = GOLD;
    } else if (index == 1) {
        m_RewardType = GEM;
        const bool online = IsNetwork();
        // Price texts are rewritten just when the connection state has changed. m_bNetwork starts
        // as true, which matches the table prices LoadStore has written, so an online start leaves
        // them alone.
        if (online != m_bNetwork) SetNetwork(online);
    }
}

bool StoreManagerS::IsNetwork() const { return world().Service<eng::Reachability>().reachable(); }

void StoreManagerS::SetNetwork(bool bNetwork) {
    UpdatePriceInfo(bNetwork);
    m_bNetwork = bNetwork;
}

void StoreManagerS::UpdatePriceInfo(bool online) {
    // Starts at 1 because package 0 is the free one and has no price to replace. The real prices
    // stay in m_strGemPrice while "BUY" is on show, and going online again restores them from
    // there.
    for (int k = 1; k < static_cast<int>(m_strGemPrice.size()); ++k)
        SetText(m_StoreGemPrice, k, online ? m_strGemPrice[static_cast<std::size_t>(k)] : std::string("BUY"));
}

void StoreManagerS::UpdatePriceByIndex(int index, const std::string& strPrice) {
    eng::Log("UpdatePriceByIndex = " + std::to_string(index) + "/" + strPrice);
    // With five packages the valid reports are index 0 to 3, landing on packages 1 to 4; index 4
    // would be package 5 and is dropped.
    const int k = index + 1;
    if (index < 0 || k >= static_cast<int>(m_strGemPrice.size())) return;
    m_strGemPrice[static_cast<std::size_t>(k)] = strPrice;
    // While offline the new price is stored but not shown; SetNetwork(true) brings it up later.
    if (m_bNetwork) SetText(m_StoreGemPrice, k, strPrice);
}

// ---- gold for gems ------------------------------------------------------------

void StoreManagerS::OnBuyGold(int index) {
    const GameData::StoreNode* pack = GameData::inst().GetStoreGoldPoolByIndex(index);
    if (!pack) return;
    const int price = WholeNumber(pack->price);
    const int gems = UserDataS::inst().GetPropertyByIndex(UserDataS::GEM);
    eng::Log("OnBuyGold = " + std::to_string(index) + "/" + std::to_string(price) + "/" + std::to_string(gems));
    const int lang = CurrentLanguage();
    // An unreadable price is refused with the same popup as a short balance. Nothing is remembered
    // in that case, so a confirm cannot follow from it.
    if (price < 0 || gems < price) {
        Popup(PopupManagerS::OK, PopupManagerS::BUYGOLD, Text(PickLanguage(kCantBuyGold, lang)),
              Text(PickLanguage(kNotEnoughGems, lang)), pack->image);
        return;
    }
    // Nothing is charged yet. OnConfirm looks the package up again from these two members, so they
    // must be set before the question opens.
    m_idxReward = index;
    m_PendingReward = GOLD;
    Popup(PopupManagerS::YESNO, PopupManagerS::BUYGOLD, Text(PickLanguage(kBuyGoldQuestion, lang)),
          std::to_string(pack->cost) + " Gold", pack->image);
}

void StoreManagerS::OnConfirm() {
    const REWARDTYPE list = m_PendingReward;
    // Cleared before any goods change hands, so a second confirm finds MAX and returns without
    // paying out again.
    m_PendingReward = MAX;
    eng::Log("OnConfirm = " + std::to_string(static_cast<int>(list)) + "/" + std::to_string(m_idxReward));
    if (list == MAX) return;  // no question open: nothing was chosen
    auto& data = GameData::inst();
    const GameData::StoreNode* pack =
        list == GOLD ? data.GetStoreGoldPoolByIndex(m_idxReward) : data.GetStoreGemPoolByIndex(m_idxReward);
    if (!pack) return;
    // The price goes in as a negative gem amount. The floor at 0 matters for an unreadable price:
    // without it, -1 would be negated into a gift of one gem.
    if (list == GOLD)
        AddGoods(pack->cost, -std::max(WholeNumber(pack->price), 0));
    else
        AddGoods(0, pack->cost);
}

// Writes both amounts, refreshes the goods texts and saves the goods at once.
void StoreManagerS::AddGoods(int gold, int gems) {
    auto& user = UserDataS::inst();
    // The sum saturates at the int limits instead of wrapping, then is floored at zero: 30 gems
    // with a change of -50 end at 0, not -20.
    user.SetPropertyByIndex(UserDataS::GOLD,
                            std::max(eng::SaturatingAdd(user.GetPropertyByIndex(UserDataS::GOLD), gold), 0));
    user.SetPropertyByIndex(UserDataS::GEM, std::max(eng::SaturatingAdd(user.GetPropertyByIndex(UserDataS::GEM), gems), 0));
    RefreshGoods();
    auto& save = UserSaveDataS::inst();
    if (!save.SaveGrouped([&save] { save.SaveUserGoods(); })) eng::LogError("StoreManagerS: the goods were not saved");
}

// ---- gems for money -------------------------------------------------------------

void StoreManagerS::ShowLoading(bool enable) {
    if (PopupManagerS* popup = PopupManagerS::inst()) popup->ShowLoading(enable, false);
}

void StoreManagerS::OnBuyGem(int index) {
    // The spinner goes up before the request, so that a result arriving during the call can still
    // take it down.
    ShowLoading(true);
    // Offline the no-network popup is open instead; the purchase is asked for all the same.
    if (GameIAP::inst().OnBuyGem(index)) return;
    // Nothing started, so no result will come to take the spinner down.
    OnIAPFailedACK();
}

// The purchase front-end has credited and saved the gems already.
void StoreManagerS::OnIAPSuccessACK(int index) {
    // The spinner goes first, so it is gone even when the package row is missing and no popup
    // follows. The gems are not added here, since that would credit them twice; the lobby texts
    // are just refreshed.
    ShowLoading(false);
    const GameData::StoreNode* pack = GameData::inst().GetStoreGemPoolByIndex(index + 1);
    if (!pack) return;
    Popup(PopupManagerS::OK, PopupManagerS::GETGEM, Text(PickLanguage(kCongratulations, CurrentLanguage())),
          "Get " + std::to_string(pack->cost) + " Gem", pack->image);
    RefreshGoods();
}

void StoreManagerS::OnIAPFailedACK() {
    ShowLoading(false);
    const FailureTexts& t = PickFailure(kPaymentFailed);
    Popup(PopupManagerS::OK, PopupManagerS::GETGEM, Text(t.title), Text(t.sub), nullptr);
}

// ---- the free package -------------------------------------------------------------

void StoreManagerS::OnWatchADS() {
    PopupManagerS* popup = PopupManagerS::inst();
    // Without a popup service, or when it declines the spinner, no advert is requested and nothing
    // is logged.
    if (!popup || !popup->ShowLoading(true, false)) return;
    StartSequence(AdmobManager::inst().ShowRewardAd());
    // Restarts the timeout from zero for this advert, so time counted earlier does not shorten it.
    OnRewardADS(true);
    FBManager::inst().OnEventLog(FBManager::REWARD_GEM, 0, true);
}

void StoreManagerS::OnADSWatchACK(bool) {
    ShowLoading(false);
    // The advert reward is credited here through AddGoods, unlike a paid package, which arrives
    // already credited.
    const GameData::StoreNode* pack = GameData::inst().GetStoreGemPoolByIndex(0);
    if (!pack) return;
    Popup(PopupManagerS::OK, PopupManagerS::GETGEM, Text(PickLanguage(kCongratulations, CurrentLanguage())),
          "Get 10 Gem", pack->image);
    AddGoods(0, pack->cost);
}

void StoreManagerS::OnADSWatchFailedACK() {
    ShowLoading(false);
    const FailureTexts& t = PickFailure(kAdvertFailed);
    Popup(PopupManagerS::OK, PopupManagerS::GETGEM, Text(t.title), Text(t.sub), nullptr);
}

void StoreManagerS::OnADSWatchOpeningACK() { ShowLoading(false); }

void StoreManagerS::OnRewardADS(bool enable) {
    m_bRewardADS = enable;
    m_fRewardADSTime = 0;
}

void StoreManagerS::UpdateADS() {
    if (!m_bRewardADS) return;
    m_fRewardADSTime += eng::Time::deltaTime();
    // Counts frame times until they reach kRewardADSTimeout, then takes down the spinner and
    // disarms itself. The advert sequence is not stopped, so its callback can still arrive
    // afterwards.
    if (m_fRewardADSTime < kRewardADSTimeout) return;
    ShowLoading(false);
    m_bRewardADS = false;
    m_fRewardADSTime = 0;
}

void StoreManagerS::OnLog(const std::string& text) {
    if (eng::Text* t = m_ResultText.get()) t->text = text;
}
