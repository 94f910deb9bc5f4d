/*
 * Fills two text widgets once from fixed tables, with the same wording as the popup service's
 * network notice but without going through it. It therefore needs no free popup slot.
 */
#include "game/screens/PopupNode.h"

#include "engine/core/Registry.h"
#include "engine/widgets/Graphic.h"
#include "game/core/LanguageText.h"

namespace {
// Listed in language-index order, as is the table below; a new language needs an entry at the same
// place in both.
constexpr LanguageTexts kMain{"Network is not connected!", "네트워크가 연결되어 있지 않습니다!",
                              "ネットワークがつながっていません!", "未连接网络!", "未連線至網路!",
                              "Keine Netzwerkverbindung!", "Connessione non riuscita!", "La red no está conectada!"};
constexpr LanguageTexts kSub{"Please check the network and try again", "확인 후 이용해 주시기 바랍니다",
                             "確認後、利用してください", "请您先检查您的网络状态", "請您先檢查您的網路狀態",
                             "Bitte überprüfe das Netzwerk und versuche es erneut",
                             "Controlla la connessione e riprova", "Por favor, revisa la red e inténtalo otra vez"};
}  // namespace

ENG_COMPONENT(PopupNode) {
    r.Field("m_MainText", &PopupNode::m_MainText);
    r.Field("m_SubText", &PopupNode::m_SubText);
}

void PopupNode::OnStart() {
    // Read once, so a language change after the start does not reach these lines.
    const int lang = CurrentLanguage();
    if (eng::Text* t = m_MainText.get()) t->text = PickLanguage(kMain, lang);
    if (eng::Text* t = m_SubText.get()) t->text = PickLanguage(kSub, lang);
}
