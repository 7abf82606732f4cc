#pragma once

// Brings the data file up to this version's schema at start-up.
void Create印刷フォーム();
void Updateテーブル();
