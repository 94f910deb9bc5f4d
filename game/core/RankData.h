#pragma once
// The rank record: rank rows (nothing adds any) and the local player's row,
// which the online result screen adds to. Memory only.
#include "engine/core/Singleton.h"

#include <string>
#include <vector>

class RankData : public eng::LazySingleton<RankData> {
public:
    struct RankNode {
        int index = 0;
        std::string nickname;
        int country = 0;
        int chartype = 0;
        int exp = 0, score = 0, win = 0, lose = 0, kill = 0, head = 0, survive = 0;
    };

    RankNode& GetUserRankNode() { return mUserRank; }
    void UpdateUserRank(int index, int score, int win, int lose, int kill, int head, int survive);
    void Clear();
    void ResetRank();
    void AddRank(int index, std::string nickname, int country, int chartype, int exp, int score, int win, int lose,
                 int kill, int head, int survive);
    void SetMaxRankCount(int count) { m_nRankCount = count; }
    int GetRankCount() const;
    RankNode* GetRankNode(int index);

    std::vector<RankNode> mListRank;
    RankNode mUserRank;
    int m_nRankCount = 0;
};
