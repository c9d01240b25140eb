begin
  WriteLn(Undeclared + 1);
// error: 2:11 Невідомий ідентифікатор «UNDECLARED»
end.
