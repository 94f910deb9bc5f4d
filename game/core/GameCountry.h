#pragma once
// The country list: 173 countries with their flags, by country index. The
// list is built only by LoadCountryList, which the game does not run, so it
// stays empty and no flag is drawn; the names table is always there.
#include "engine/core/Resources.h"
#include "engine/core/Singleton.h"

#include <memory>
#include <string>
#include <vector>

class GameCountry : public eng::LazySingleton<GameCountry> {
public:
    using Texture = std::shared_ptr<eng::Texture2D>;
    static constexpr int kCountryCount = 173;

    struct CountryNode {
        int index = 0;
        std::string name;
        Texture img;
    };

    explicit GameCountry(eng::World& world) : m_world(&world) {}

    void LoadCountryList();
    void AddCountry(int index, std::string name, Texture img);
    CountryNode* GetCountryNode(int index);
    int GetCountryCount() const { return static_cast<int>(mListFlag.size()); }
    static std::string GetCountryByName(int index);
    void UpdateFlagInfo();
    void Clear() { mListFlag.clear(); }

    static std::string FlagPath(int index);

    std::vector<Texture> m_imgCountry;
    std::vector<CountryNode> mListFlag;
    Texture m_imgTonga;

private:
    eng::World* m_world;
};
