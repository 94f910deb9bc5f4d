/*
 * Keeps rank rows in a list and the local player's row beside it. Clear empties only the list,
 * while ResetRank also zeroes the player's row.
 */
#include "game/core/RankData.h"

#include "engine/core/Log.h"

#include <algorithm>

void RankData::UpdateUserRank(int index, int score, int win, int lose, int kill, int head, int survive) {
    mUserRank.index = index;
    mUserRank.score = score;
    mUserRank.win = win;
    mUserRank.lose = lose;
    mUserRank.kill = kill;
    mUserRank.head = head;
    mUserRank.survive = survive;
}

void RankData::Clear() {
    eng::Log("RankData::Clear");
    mListRank.clear();
}

void RankData::ResetRank() {
    UpdateUserRank(0, 0, 0, 0, 0, 0, 0);
    Clear();
}

void RankData::AddRank(int index, std::string nickname, int country, int chartype, int exp, int score, int win,
                       int lose, int kill, int head, int survive) {
    RankNode row{index, std::move(nickname), country, chartype, exp, score, win, lose, kill, head, survive};
    // An index outside the list appends: index 7 on two rows lands at position 2, yet the row
    // still stores 7.
    if (index < 0 || index >= static_cast<int>(mListRank.size()))
        mListRank.push_back(std::move(row));
    else
        mListRank[index] = std::move(row);
}

// Stays 0 until SetMaxRankCount raises the limit, however many rows exist.
int RankData::GetRankCount() const { return std::min(m_nRankCount, static_cast<int>(mListRank.size())); }

// The pointer goes stale once AddRank grows the list or Clear empties it.
RankData::RankNode* RankData::GetRankNode(int index) {
    return index >= 0 && index < static_cast<int>(mListRank.size()) ? &mListRank[index] : nullptr;
}
