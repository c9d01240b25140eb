// A constant array given more values than its bounds hold is refused before the script runs,
// at the list of values.
const
  Quarters: array[1..4] of string = ('I', 'II', 'III', 'IV', 'V');
// error: 4:37 Елементів у масиві 4, а задано 5
begin
  WriteLn(Quarters[1]);
end.
